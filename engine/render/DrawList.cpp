#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace eng {

namespace {

// More distinct global orders than this in one frame sort by merging.
constexpr size_t kMostBuckets = 32;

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
    // at all; the others move each item once, since an item is far dearer to move than an index.
    auto byGlobal = [](const DrawItem& a, const DrawItem& b) { return a.globalOrder < b.globalOrder; };
    if (std::is_sorted(items_.begin(), items_.end(), byGlobal)) return;
    if (!sortByBuckets()) sortByMerging();
}

bool DrawList::sortByBuckets() {
    const size_t n = items_.size();
    keys_.clear();
    order_.resize(n);
    size_t bucket = 0;
    for (size_t i = 0; i < n; ++i) {
        const float key = items_[i].globalOrder;
        if (keys_.empty() || key != keys_[bucket]) {
            if (std::isnan(key)) return false;
            bucket = static_cast<size_t>(std::find(keys_.begin(), keys_.end(), key) - keys_.begin());
            if (bucket == keys_.size()) {
                if (keys_.size() == kMostBuckets) return false;
                keys_.push_back(key);
            }
        }
        order_[i] = static_cast<uint32_t>(bucket);
    }
    // Each bucket starts where the items of every lower order end.
    ranked_.resize(keys_.size());
    std::iota(ranked_.begin(), ranked_.end(), 0u);
    std::sort(ranked_.begin(), ranked_.end(), [this](uint32_t a, uint32_t b) { return keys_[a] < keys_[b]; });
    starts_.assign(keys_.size(), 0);
    for (uint32_t b : order_) ++starts_[b];
    uint32_t at = 0;
    for (uint32_t b : ranked_) {
        const uint32_t count = starts_[b];
        starts_[b] = at;
        at += count;
    }
    // Sized, never cleared: its old items are overwritten rather than built again.
    if (sorted_.size() < n) sorted_.resize(n);
    for (size_t i = 0; i < n; ++i) sorted_[starts_[order_[i]]++] = items_[i];
    sorted_.resize(n);
    items_.swap(sorted_);
    return true;
}

void DrawList::sortByMerging() {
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
