/*
 * Checks the random index picked for a list: zero when there is nothing to pick from, otherwise
 * within the list and repeatable from the shared generator's seed.
 */
#include "framework/ExtenDicList.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace Arvella {
namespace {

TEST(ExtenDicList, RandomIndexIsZeroForAnEmptyList) {
    EXPECT_EQ(ExtenDicList::RandomIndex(std::vector<int>{}), 0);
}

TEST(ExtenDicList, RandomIndexCoversEveryIndexAndFollowsTheSharedSeed) {
    const std::vector<int> list(4);
    engine::Random::Current().Seed(42);
    std::vector<int> first;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int index = ExtenDicList::RandomIndex(list);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 4);
        first.push_back(index);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 4u);

    // Reseeding must replay the same 200 picks, which fails if RandomIndex draws from any
    // generator other than the shared one.
    engine::Random::Current().Seed(42);
    for (int expected : first) ASSERT_EQ(ExtenDicList::RandomIndex(list), expected);
}

} // namespace
} // namespace Arvella
