// Flattening the scene graph into the frame's draw list. It walks core's nodes, so it lives with them
// rather than with the draw list it fills (render/, a layer below core).
#pragma once

namespace eng {

class DrawList;
class Node;

// Flattens the tree under `root` into `out`: global order first, then scene-graph order (children
// sorted by local order, negative ones before their parent), skipping invisible branches.
void buildDrawList(const Node* root, DrawList& out);

}  // namespace eng
