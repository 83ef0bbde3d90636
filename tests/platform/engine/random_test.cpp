/*
 * Checks that a seed fixes the sequence of draws, float and int alike, and that an integer range
 * leaves out its upper end.
 */
#include <set>

#include "platform/engine/random.h"
#include "support/engine_fixture.h"

TEST(RandomTest, SameSeedSameSequence) {
    Random::InitState(42);
    float a = Random::Range(0.0f, 1.0f);
    int b = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(a, Random::Range(0.0f, 1.0f));
    EXPECT_EQ(b, Random::Range(0, 1000));
}

TEST(RandomTest, IntRangeIsHalfOpenAndFloatRangeStaysClosed) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = Random::Range(-4.5f, 4.5f);
        ASSERT_GE(f, -4.5f);
        ASSERT_LE(f, 4.5f);
    }
    EXPECT_EQ(seen.size(), 3u);
    // An empty range gives its lower end instead of failing: [5, 5) yields 5.
    EXPECT_EQ(Random::Range(5, 5), 5);
}
