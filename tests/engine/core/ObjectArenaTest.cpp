// The memory of nodes and components (the object arena) and of the region grid's large
// tables (huge-page storage).
#include "engine/core/Component.h"
#include "engine/core/HugePageAllocator.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectArena.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#ifdef ARVELLA_HUGE_PAGES_OFF
#include <sanitizer/asan_interface.h>
#endif

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Small : engine::Component {
    int value = 7;
};
struct alignas(64) Aligned : engine::Component {
    float data[20] = {};
};
struct Large : engine::Component {
    char bytes[engine::ObjectArena::LargestObject + 100] = {};
};

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

} // namespace

TEST(ObjectArena, NodesAndComponentsOfEverySizeLiveAndDieIntact) {
    engine::Scene scene;
    const int64_t before = engine::ObjectArena::Allocations();
    engine::Node* node = scene.CreateNode("N");
    auto* small = node->AddComponent<Small>();
    auto* aligned = node->AddComponent<Aligned>();
    auto* large = node->AddComponent<Large>();
    EXPECT_GE(engine::ObjectArena::Allocations() - before, 4) << "the node and its three components are counted";
    EXPECT_EQ(small->value, 7);
    EXPECT_EQ(Address(aligned) % 64, 0u) << "an over-aligned component keeps its alignment";
    EXPECT_EQ(Address(node) % alignof(engine::Node), 0u);
    large->bytes[sizeof large->bytes - 1] = 1; // the whole object is writable
    EXPECT_EQ(node->GetComponent<Small>(), small);
    scene.Destroy(node);
    scene.Frame(0.02f);
}

TEST(ObjectArena, AFreedObjectsPlaceGoesToTheNextOfItsSize) {
#ifdef ARVELLA_HUGE_PAGES_OFF
    GTEST_SKIP() << "under the sanitizer a freed place waits in a quarantine first";
#endif
    void* a = engine::ObjectArena::Allocate(100, 8);
    void* b = engine::ObjectArena::Allocate(100, 8);
    EXPECT_NE(a, b);
    EXPECT_EQ(Address(a) % 64, 0u) << "objects start on a cache line";
    EXPECT_GE(Address(b) > Address(a) ? Address(b) - Address(a) : Address(a) - Address(b), 128u) << "two lines for 100 bytes";
    engine::ObjectArena::Release(a, 100, 8);
    void* c = engine::ObjectArena::Allocate(120, 8); // the same size class
    EXPECT_EQ(c, a);
    void* d = engine::ObjectArena::Allocate(200, 8); // another class: not the freed place
    EXPECT_NE(d, a);
    for (void* p : {b, c}) engine::ObjectArena::Release(p, 100, 8);
    engine::ObjectArena::Release(d, 200, 8);
}

#ifdef ARVELLA_HUGE_PAGES_OFF
// The arena stays in use under the sanitizer, and what it does not hand out is poisoned:
// a use after free of a pooled object, or of a destroyed node, is reported at the access.
TEST(ObjectArena, UseAfterFreeOfAPooledObjectIsCaughtUnderTheSanitizer) {
    EXPECT_TRUE(engine::ObjectArena::InUse());
    void* p = engine::ObjectArena::Allocate(100, 8);
    EXPECT_FALSE(__asan_address_is_poisoned(p));
    engine::ObjectArena::Release(p, 100, 8);
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(p) + 99));
    EXPECT_DEATH(static_cast<volatile char*>(p)[10] = 1, "use-after-poison");

    engine::Scene scene;
    engine::Node* node = scene.CreateNode("Pooled");
    Small* small = node->AddComponent<Small>();
    scene.Destroy(node);
    scene.Frame(0.02f); // deletion happens at the frame's end
    EXPECT_DEATH(static_cast<volatile int&>(small->value) = 3, "use-after-poison");
}
#endif

TEST(HugePageAllocator, LargeTablesAreAlignedToAHugePageAndSmallOnesWork) {
    std::vector<int64_t, engine::HugePageAllocator<int64_t>> table;
    table.resize(400000); // 3.2 MB
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int64_t>(i);
#ifndef ARVELLA_HUGE_PAGES_OFF
    EXPECT_EQ(Address(table.data()) % engine::detail::HugePage, 0u);
#endif
    table.resize(800000); // grows: the values move to new storage
    EXPECT_EQ(table[399999], 399999);
    EXPECT_EQ(table[400000], 0);
    std::vector<int, engine::HugePageAllocator<int>> small{1, 2, 3};
    small.push_back(4);
    EXPECT_EQ(small.back(), 4);
}

TEST(ArenaAllocator, ListsGrowPastTheArenasLargestSizeAndKeepTheirValues) {
    std::vector<int, engine::ArenaAllocator<int>> list;
    for (int i = 0; i < 5000; ++i) list.push_back(i); // 20 kB: the last growths come from the heap
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(list[static_cast<size_t>(i)], i);
    list.clear();
    list.shrink_to_fit();
    EXPECT_TRUE(list.empty());
}
