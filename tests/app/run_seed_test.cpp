// Which seed a run plays with: repeatable headless and when given, fresh in a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lib/options.h"

namespace {
Options Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "downroll");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data());
}
}  // namespace

TEST(RunSeedTest, GivenOrHeadlessSeedsRepeatAndWindowSeedsFollowTheClock) {
    struct Case {
        std::vector<std::string> args;
        std::uint64_t clock;
        std::uint64_t seed;
    };
    const Case cases[] = {
        {{"--headless"}, 123456789, 1},  // tests and traces repeat by default
        {{"--headless", "--seed", "9"}, 123456789, 9},
        {{"--seed", "9"}, 123456789, 9},  // a window run repeated on purpose
        {{"--seed", "1"}, 123456789, 1},  // even the default value, when asked for
        {{}, 123456789, 123456790},       // a window run without --seed: the clock
        {{}, 2147483647, 1},              // kept within 1..2147483647
        {{}, 0, 1},
    };
    for (const Case& c : cases) {
        std::string label;
        for (auto& a : c.args) label += a + " ";
        EXPECT_EQ(RunSeed(Parse(c.args), c.clock), c.seed) << label << "at clock " << c.clock;
    }
    EXPECT_NE(RunSeed(Parse({}), 1000), RunSeed(Parse({}), 1001)) << "launches a moment apart differ";
}
