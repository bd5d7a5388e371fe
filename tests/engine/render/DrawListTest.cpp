// The draw list's sort by global order against the standard stable sort: items of equal order keep
// the order the tree gave them, each keeps its own text, and a list sorted frame after frame at
// different sizes reuses its buffers without mixing in items of an earlier frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"

namespace {

struct SortCase {
    const char* name;
    std::vector<float> orders;  // the global order of each item, in tree order
};

// Items 0..n-1 in tree order; every third one is a text naming its place.
eng::DrawList listOf(const std::vector<float>& orders) {
    eng::DrawList list;
    for (size_t i = 0; i < orders.size(); ++i) {
        eng::DrawItem item;
        item.globalOrder = orders[i];
        item.opacity = static_cast<int>(i);
        if (i % 3 == 0) {
            item.kind = eng::DrawItem::Kind::Text;
            list.add(item, "t" + std::to_string(i));
        } else {
            list.add(item);
        }
    }
    return list;
}

std::vector<int> expectedPlaces(const std::vector<float>& orders) {
    std::vector<int> places(orders.size());
    for (size_t i = 0; i < places.size(); ++i) places[i] = static_cast<int>(i);
    std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
        return orders[static_cast<size_t>(a)] < orders[static_cast<size_t>(b)];
    });
    return places;
}

void expectSorted(const eng::DrawList& list, const std::vector<float>& orders, const char* name) {
    const std::vector<int> want = expectedPlaces(orders);
    ASSERT_EQ(list.items().size(), want.size()) << name;
    for (size_t k = 0; k < want.size(); ++k) {
        const eng::DrawItem& item = list.items()[k];
        EXPECT_EQ(item.opacity, want[k]) << name << ", at " << k;
        if (item.kind == eng::DrawItem::Kind::Text) {
            EXPECT_EQ(list.text(item), "t" + std::to_string(item.opacity)) << name << ", at " << k;
        }
    }
}

std::vector<float> manyOrders(int count, int distinct) {
    std::vector<float> orders;
    for (int i = 0; i < count; ++i) orders.push_back(static_cast<float>((i * 7919) % distinct) - 3.0f);
    return orders;
}

TEST(DrawListTest, SortsByGlobalOrderKeepingTreeOrderAmongEquals) {
    const SortCase cases[] = {
        {"already in order", {0, 0, 1, 1, 5}},
        {"overlays among plain items", {0, 3, 0, 0, 3, 0, 1, 0, 3}},
        {"negative orders under everything", {0, 0, -1, 2, -1, 0, -2}},
        {"signed zeros are one order", {0.0f, -0.0f, 1, 0.0f, -0.0f, -1}},
        {"fractional orders", {0.5f, 0.25f, 0.5f, 0.25f, 0}},
        {"a few orders over many items", manyOrders(700, 6)},
        {"more distinct orders than a frame has", manyOrders(300, 90)},
    };
    for (const auto& c : cases) {
        eng::DrawList list = listOf(c.orders);
        list.sortByGlobalOrder();
        expectSorted(list, c.orders, c.name);
    }
}

TEST(DrawListTest, ASortedListRebuiltAtAnotherSizeHoldsOnlyItsOwnItems) {
    eng::DrawList list;
    const std::vector<std::vector<float>> frames = {
        manyOrders(50, 4), manyOrders(20, 3), {2, 1}, manyOrders(80, 5), manyOrders(60, 40)};
    for (const auto& orders : frames) {
        list.clear();
        eng::DrawList fresh = listOf(orders);
        for (const eng::DrawItem& item : fresh.items()) {
            if (item.kind == eng::DrawItem::Kind::Text)
                list.add(item, fresh.text(item));
            else
                list.add(item);
        }
        list.sortByGlobalOrder();
        expectSorted(list, orders, "a frame of the sequence");
    }
}

}  // namespace
