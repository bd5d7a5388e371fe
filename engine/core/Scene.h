// The root of a running scene graph. The director runs one scene at a time.
#pragma once

#include "engine/core/Node.h"

namespace eng {

class Scene : public Node {
public:
    Scene();
    std::string className() const override { return "Scene"; }
};

}  // namespace eng
