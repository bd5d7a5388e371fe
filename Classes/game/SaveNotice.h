// "Progress can't be saved": a short notice at the top of every scene, shown once for each run of
// failed store writes (a full disk, a read-only or locked file) and taken away as soon as a write
// succeeds again, so that a player never plays on believing the run is kept. The store counts the
// failures (UserData::takeSaveNotice); this node only looks at it once a frame. When the store knows
// what the player can mend (a link in the data folder), a second line under the first says it.
//
// Each scene holds one, next to its layer (added by the scene's createScene).
#pragma once

#include <string>

#include "engine/Engine.h"

class SaveNotice : public eng::Node {
public:
    static constexpr const char* kText = "Progress can't be saved";

    SaveNotice();
    std::string className() const override { return "SaveNotice"; }
    void update(float dt) override;

    bool isShown() const;

private:
    void generatePlate();
    void generateLabel();
    void generateCause(const std::string& cause);
    void spawnAction();
    void cleanAction();

    eng::Sprite* plateSpr = nullptr;
    eng::Label* noticeLabel = nullptr;
    eng::Label* causeLabel = nullptr;
};
