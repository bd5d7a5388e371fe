#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "engine/core/Node.h"

namespace eng {

namespace {

// `inherited` is the opacity the parent passes down: its displayed opacity when it cascades, else 255.
void visit(const Node* node, const Affine& parentWorld, int inherited, DrawList& out) {
    if (!node->visible()) return;
    const Affine world = parentWorld * node->toParentTransform();
    const int displayed = node->opacity() * inherited / 255;
    const int passed = node->cascadeOpacity() ? displayed : 255;
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localOrder() < 0; ++i) visit(kids[i], world, passed, out);
    const size_t first = out.items().size();
    node->draw(out, world, displayed);
    for (size_t k = first; k < out.items().size(); ++k) {
        DrawItem& item = out.items()[k];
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
    // Stable: items of equal global order keep their scene-graph order. Many frames need no sorting
    // at all; the others sort positions and move each item once, since an item (two strings, a
    // transform) is far dearer to move around a merge sort than an index.
    auto& items = out.items();
    auto byGlobal = [](const DrawItem& a, const DrawItem& b) { return a.globalOrder < b.globalOrder; };
    if (std::is_sorted(items.begin(), items.end(), byGlobal)) return;
    std::vector<uint32_t> at(items.size());
    std::iota(at.begin(), at.end(), 0u);
    std::stable_sort(at.begin(), at.end(), [&items](uint32_t a, uint32_t b) {
        return items[a].globalOrder < items[b].globalOrder;
    });
    std::vector<DrawItem> sorted;
    sorted.reserve(items.size());
    for (uint32_t i : at) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}

}  // namespace eng
