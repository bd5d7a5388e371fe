/*
 * Flattens a node tree into an ordered list of draw items. buildDrawList empties the list, then a
 * recursive walk carries world transform and opacity down while nodes append their items. Sorting
 * by global order comes last, once the walk has stamped every item.
 */
#include "engine/core/DrawListBuilder.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Node.h"
#include "engine/render/DrawList.h"

namespace eng {

namespace {

// `inherited` is the opacity the parent passes down: its displayed opacity when it cascades, else 255.
void visit(const Node* node, const Affine& parentWorld, int inherited, DrawList& out) {
    if (!node->visible()) return;
    const Affine world = parentWorld * node->toParentTransform();
    // Integer arithmetic rounds down: 128 under an inherited 128 gives 16384 / 255 = 64.
    const int displayed = node->opacity() * inherited / 255;
    const int passed = node->cascadeOpacity() ? displayed : 255;
    const auto& kids = node->children();
    assert(std::is_sorted(kids.begin(), kids.end(),
                          [](const Node* a, const Node* b) { return a->localOrder() < b->localOrder(); }) &&
           "children out of their local order");
    assert(std::all_of(kids.begin(), kids.end(), [node](const Node* c) { return c->parent() == node; }) &&
           "a child that names another parent");
    size_t i = 0;
    // Relies on sorted children: with orders -2, -1, 0, 3 this stops at i = 2, and the last loop
    // resumes there.
    for (; i < kids.size() && kids[i]->localOrder() < 0; ++i) visit(kids[i], world, passed, out);
    const size_t first = out.items().size();
    node->draw(out, world, displayed);
    // Starts at `first` so items from negative-order children keep their own global order.
    for (size_t k = first; k < out.items().size(); ++k) {
        DrawItem& item = out.items()[k];
        assert(item.opacity >= 0 && item.opacity <= 255);
        item.globalOrder = node->globalOrder();
        if (item.node == nullptr) item.node = node;
    }
    for (; i < kids.size(); ++i) visit(kids[i], world, passed, out);
}

}  // namespace

void buildDrawList(const Node* root, DrawList& out) {
    out.clear();
    if (root == nullptr) return;
    const Node* up = root->parent();
    visit(root, up ? up->toWorldTransform() : Affine{}, 255, out);
    out.sortByGlobalOrder();
}

}  // namespace eng
