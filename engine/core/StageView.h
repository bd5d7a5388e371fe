// Shows what another director stage drew in its last frame, as it drew it, in this node's place: a
// watched replay's game under the controls of the stage in play. The other stage's draw orders keep
// its items in their order among themselves; they all stand at this node's global order here.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace eng {

class StageView : public Node {
public:
    // The stage must outlive the node's drawing (its owner removes the node first).
    explicit StageView(const Director::Stage* stage) : stage_(stage) {}
    std::string className() const override { return "StageView"; }
    void setStage(const Director::Stage* stage) { stage_ = stage; }

    void draw(DrawList& list, const Affine& world, int opacity) const override;

private:
    const Director::Stage* stage_;
};

}  // namespace eng
