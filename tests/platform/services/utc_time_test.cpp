// UTC stamps for file names and event lines.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/services/utc_time.h"

namespace {
struct Stamp {
    std::string name;
    // Signed, because one case lies before 1970.
    long long unixMillis;
    std::string compact, iso;
};
class UtcTimeTest : public ::testing::TestWithParam<Stamp> {};
}  // namespace

TEST_P(UtcTimeTest, FormatsBothWays) {
    const UtcTime::TimePoint t{std::chrono::milliseconds(GetParam().unixMillis)};
    EXPECT_EQ(UtcTime::Compact(t), GetParam().compact);
    EXPECT_EQ(UtcTime::IsoMillis(t), GetParam().iso);
}

// The negative case checks rounding down: -1 ms belongs to 23:59:59.999 of the day before, where
// truncating towards zero would give second 0 of 1970. Compact drops the milliseconds, so
// 1798013700123 ends in 081500Z.
INSTANTIATE_TEST_SUITE_P(
    Stamps, UtcTimeTest,
    ::testing::Values(Stamp{"Epoch", 0, "19700101T000000Z", "1970-01-01T00:00:00.000Z"},
                      Stamp{"Winter2026", 1798013700123, "20261223T081500Z", "2026-12-23T08:15:00.123Z"},
                      Stamp{"LeapDayLastMilli", 951868799999, "20000229T235959Z", "2000-02-29T23:59:59.999Z"},
                      Stamp{"JustBeforeEpoch", -1, "19691231T235959Z", "1969-12-31T23:59:59.999Z"}),
    [](const auto& info) { return info.param.name; });
