#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace eng {

namespace {

// Bottom-up merge sort of `v`, stable, through `tmp`; both keep their buffers for the next call.
template <class Less>
void mergeSort(std::vector<uint32_t>& v, std::vector<uint32_t>& tmp, const Less& less) {
    const size_t n = v.size();
    tmp.resize(n);
    std::vector<uint32_t>* from = &v;
    std::vector<uint32_t>* to = &tmp;
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const auto first = from->begin();
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::merge(first + static_cast<long>(lo), first + static_cast<long>(mid),
                       first + static_cast<long>(mid), first + static_cast<long>(hi),
                       to->begin() + static_cast<long>(lo), less);
        }
        std::swap(from, to);
    }
    if (from != &v) v.swap(tmp);
}

}  // namespace

void DrawList::add(const DrawItem& item, std::string_view text) {
    DrawItem& added = items_.emplace_back(item);
    added.textAt = static_cast<uint32_t>(texts_.size());
    added.textLength = static_cast<uint32_t>(text.size());
    texts_.append(text);
}

void DrawList::sortByGlobalOrder() {
    // Stable: items of equal global order keep their scene-graph order. Many frames need no sorting
    // at all; the others sort positions and move each item once, since an item is far dearer to move
    // around a merge sort than an index.
    auto byGlobal = [](const DrawItem& a, const DrawItem& b) { return a.globalOrder < b.globalOrder; };
    if (std::is_sorted(items_.begin(), items_.end(), byGlobal)) return;
    order_.resize(items_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    // std::stable_sort takes a buffer from the heap each call; a merge through our own does not.
    sorted_.clear();
    auto earlier = [this](uint32_t a, uint32_t b) { return items_[a].globalOrder < items_[b].globalOrder; };
    mergeSort(order_, scratch_, earlier);
    for (uint32_t i : order_) sorted_.push_back(items_[i]);
    items_.swap(sorted_);
}

}  // namespace eng
