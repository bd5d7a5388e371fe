/*
 * Turns the state of the running game into JSON through a writer the caller passes in. The
 * sections draw on three kinds of source: the GameData and UserData instances, a search of the
 * scene graph for the board or the enemies' path, and what Communicator and RunWatch hold. Each
 * section writes one complete value in the place the caller has prepared, except that writeWatch
 * brings its own key or writes nothing.
 */
#include "GameStateDump.h"

#include "battle/Board.h"
#include "battle/DiceTower.h"
#include "battle/Enemy.h"
#include "battle/EnemyWay.h"
#include "bridge/Communicator.h"
#include "engine/Engine.h"
#include "engine/platform/headless/JsonWriter.h"
#include "model/GameData.h"
#include "scenes/RunWatch.h"
#include "scenes/WatchWorld.h"
#include "store/UserData.h"

namespace {

// The first node of class T at or below `node`, in scene-graph order. The battle scene holds one
// board and one path; other scenes hold none, which gives empty sections.
template <class T>
T* findFirst(const eng::Node* node) {
    // A null scene is allowed and finds nothing, so the board and enemy sections come out as empty
    // arrays.
    if (!node) return nullptr;
    // The node is tested before its children, so an outer match wins over one nested inside it.
    if (auto* hit = dynamic_cast<const T*>(node)) return const_cast<T*>(hit);
    for (const eng::Node* child : node->children())
        if (T* hit = findFirst<T>(child)) return hit;
    return nullptr;
}

// Called right after a key, so a null pointer must still produce a value; null also keeps a
// missing number apart from a stored 0.
void writeShield(eng::JsonWriter& w, const ShieldData* s) {
    if (s)
        w.value(s->getNum());
    else
        w.null();
}

void writeRecord(eng::JsonWriter& w, GameRecordData* record) {
    if (!record) {
        w.null();
        return;
    }
    w.beginObject();
    w.key("diceDatas").beginArray();
    if (auto* dice = record->getDiceDatas()) {
        for (const DiceData* d : *dice) {
            // A missing die is written as null to hold its place, so an entry's index in the array
            // stays its index in the record: a gap at index 1 gives object, null, object.
            if (!d) {
                w.null();
                continue;
            }
            w.beginObject();
            w.key("isExist").value(d->isExist);
            w.key("colorType").value(d->colorType);
            w.key("level").value(d->level);
            w.endObject();
        }
    }
    w.endArray();
    w.key("upgrade").beginArray();
    if (auto* upgrade = record->getUpgrade())
        for (int64_t level : *upgrade) w.value(level);
    w.endArray();
    // The key is already out before the test, so both branches have to write exactly one value.
    w.key("progressData");
    if (const ProgressData* p = record->getProgressData()) {
        w.beginObject();
        w.key("stageNum").value(p->stageNum);
        w.key("coin").value(p->coin);
        w.key("diceSpawnCnt").value(p->diceSpawnCnt);
        w.endObject();
    } else {
        w.null();
    }
    w.endObject();
}

}  // namespace

void GameStateDump::writeGame(eng::JsonWriter& w) {
    w.beginObject();
    const GameData* g = GameData::getInstance();
    w.key("playState").value(static_cast<int>(g->playState));
    w.key("waveEnemyCnt").value(g->waveEnemyCnt);
    w.key("waveCleanCnt").value(g->waveCleanCnt);
    w.key("hitSoundCnt").value(g->hitSoundCnt);
    w.key("colorDotCnt").beginArray();
    for (int32_t n : g->colorDotCnt) w.value(n);
    w.endArray();
    w.key("isWave").value(g->isWave);
    w.key("isWaveClear").value(g->isWaveClear);
    w.key("isMute").value(g->isMute);
    w.key("isHiddenStart").value(g->isHiddenStart);
    w.key("isCountDot").value(g->isCountDot);
    w.key("gameSpeed").value(g->gameSpeed);
    w.key("isSplash").value(g->isSplash);
    w.key("upgradeLevel").beginArray();
    // Null entries are written too, so position n in the array is entry n of upgradeLevel.
    for (const ShieldData* s : g->upgradeLevel) writeShield(w, s);
    w.endArray();
    w.key("stageNum");
    writeShield(w, g->stageNum);
    w.key("coin");
    writeShield(w, g->coin);
    w.key("diceSpawnCnt");
    writeShield(w, g->diceSpawnCnt);
    w.key("isBossWave");
    writeShield(w, g->isBossWave);
    w.key("gameRecordData");
    writeRecord(w, g->gameRecordData);
    w.endObject();
}

void GameStateDump::writeBoard(eng::JsonWriter& w, const eng::Node* scene) {
    w.beginArray();
    if (Board* board = findFirst<Board>(scene)) {
        for (const DiceTower* die : *board->getDices()) {
            // Skipped dice leave no gap here, unlike in diceDatas, so the array index says nothing
            // about the cell: live dice in cells 0 and 4 give two entries, told apart by their
            // cell.
            if (!die || die->getIsIgnore()) continue;
            w.beginObject();
            w.key("cell").value(die->getPosIndex());
            w.key("color").value(die->getColorIndex());
            w.key("pips").value(die->getDiceDotNum());
            w.endObject();
        }
    }
    w.endArray();
}

void GameStateDump::writeEnemies(eng::JsonWriter& w, const eng::Node* scene) {
    w.beginArray();
    if (EnemyWay* way = findFirst<EnemyWay>(scene)) {
        for (const Enemy* enemy : *way->getEnemies()) {
            if (!enemy || enemy->getIsIgnore()) continue;
            // World coordinates, so a test can compare them with the design space directly.
            eng::Vec2 at = enemy->parent() ? enemy->parent()->toWorld(enemy->position()) : enemy->position();
            w.beginObject();
            w.key("x").value(at.x);
            w.key("y").value(at.y);
            w.key("hp").value(enemy->getHp());
            w.key("boss").value(enemy->isBoss());
            w.endObject();
        }
    }
    w.endArray();
}

void GameStateDump::writeJava(eng::JsonWriter& w) {
    w.beginArray();
    for (const JavaCall& call : Communicator::calls()) {
        w.beginObject();
        w.key("t").value(call.t);
        w.key("class").value(call.className);
        w.key("method").value(call.method);
        w.key("args").beginArray();
        for (const JavaArg& arg : call.args) {
            // An argument is an int or else read as a string; std::get throws on any other
            // alternative, so a type added to JavaArg needs its own branch here.
            if (const int* n = std::get_if<int>(&arg))
                w.value(*n);
            else
                w.value(std::get<std::string>(arg));
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
}

void GameStateDump::writeStore(eng::JsonWriter& w) {
    const UserData* store = UserData::getInstance();
    w.beginObject();
    w.key("saveFailing").value(store->isSaveFailing());
    w.key("failedWrites").value(store->getFailedWrites());
    w.endObject();
}

void GameStateDump::writeWatch(eng::JsonWriter& w) {
    const RunWatch* watch = RunWatch::current();
    if (watch == nullptr) return;
    // Written here and not by the caller, so the writer must be inside an open object when this is
    // called.
    w.key("watch");
    w.beginObject();
    w.key("title").value(watch->title());
    w.key("message").value(watch->message());
    w.key("speed").value(static_cast<int64_t>(watch->speed()));
    w.key("paused").value(watch->isPaused());
    // A watch can be open without a world; the object then ends after paused, and readers must not
    // count on the keys below.
    if (const WatchWorld* world = watch->world()) {
        w.key("frame").value(static_cast<int64_t>(world->framesPlayed()));
        w.key("frames").value(static_cast<int64_t>(world->frameCount()));
        w.key("battle").value(world->inBattle());
        w.key("ended").value(world->ended());
        w.key("wave").value(static_cast<int64_t>(world->wave()));
        w.key("launch").value(static_cast<int64_t>(world->session() + 1));
    }
    w.endObject();
}
