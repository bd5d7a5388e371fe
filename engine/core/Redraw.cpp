#include "engine/core/Redraw.h"

namespace eng {

bool Redraw::due_ = true;

}  // namespace eng
