#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace eng {

// A scene covers the whole design area, so anchors of its children can be read against it.
Scene::Scene() { setContentSize(Director::get().visibleSize()); }

}  // namespace eng
