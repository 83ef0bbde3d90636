// Every haptics call is recorded as made and reaches listeners, whatever the backend.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/haptics.h"
#include "platform/services/no_haptics.h"
#include "platform/services/recording_haptics.h"

// Readable failures.
void PrintTo(const HapticsCall& c, std::ostream* os) {
    *os << c.kind << " ms=" << c.ms << " amplitude=" << c.amplitude << " repeat=" << c.repeatIndex << " timings=";
    // A comma follows each number, so {0, 30} prints as "0,30," and an empty list prints nothing.
    for (long t : c.timings) *os << t << ",";
    *os << " amplitudes=";
    for (int a : c.amplitudes) *os << a << ",";
}

namespace {
struct CallCase {
    std::string name;
    std::function<void(HapticsService&)> call;
    // Fields left out of the initialiser keep the defaults of HapticsCall, and the comparison
    // covers them too. A call that filled in a field it has no use for would fail.
    HapticsCall expected;
};
class HapticsCallTest : public ::testing::TestWithParam<CallCase> {};
}  // namespace

TEST_P(HapticsCallTest, IsRecordedAndHeardAsMade) {
    RecordingHaptics haptics;
    std::vector<HapticsCall> heard;
    // Copies the call, so it can be compared after the call has returned.
    haptics.AddListener([&](const HapticsCall& c) { heard.push_back(c); });
    GetParam().call(haptics);
    // Comparing with a list of one also catches a call that is recorded twice.
    EXPECT_EQ(haptics.Calls(), std::vector<HapticsCall>{GetParam().expected});
    EXPECT_EQ(heard, std::vector<HapticsCall>{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HapticsCallTest,
    ::testing::Values(CallCase{"VibrateAtDefaultAmplitude", [](HapticsService& h) { h.Vibrate(40); },
                               HapticsCall{.kind = "vibrate", .ms = 40, .amplitude = -1}},
                      CallCase{"VibrateWithAmplitude", [](HapticsService& h) { h.Vibrate(25, 180); },
                               HapticsCall{.kind = "vibrate", .ms = 25, .amplitude = 180}},
                      CallCase{"PatternOnce",
                               [](HapticsService& h) {
                                   // The two lists pair up by position: wait 0 ms, 30 ms at 255,
                                   // 60 ms off, 30 ms at 120. The expected call leaves repeatIndex
                                   // out, so its default must be the -1 passed here.
                                   h.Pattern({0, 30, 60, 30}, {0, 255, 0, 120}, -1);
                               },
                               HapticsCall{.kind = "pattern", .timings = {0, 30, 60, 30}, .amplitudes = {0, 255, 0, 120}}},
                      CallCase{
                          "PatternRepeating",
                          [](HapticsService& h) {
                              // Repeats from position 1, so the expected call has to name the
                              // index instead of relying on the default.
                              h.Pattern({10, 20}, {100, 0}, 1);
                          },
                          HapticsCall{.kind = "pattern", .timings = {10, 20}, .amplitudes = {100, 0}, .repeatIndex = 1}},
                      CallCase{"Default", [](HapticsService& h) { h.DefaultVibration(); }, HapticsCall{.kind = "default"}}),
    [](const auto& info) { return info.param.name; });

TEST(HapticsTest, RecordingKeepsCallsInOrderAndReportsItsApiLevel) {
    // The level is given by the test, so that code which depends on it can be tried without a
    // device.
    RecordingHaptics haptics(29);
    haptics.Vibrate(10);
    haptics.DefaultVibration();
    haptics.Vibrate(20, 50);
    ASSERT_EQ(haptics.Calls().size(), 3u);
    EXPECT_EQ(haptics.Calls()[0].kind, "vibrate");
    EXPECT_EQ(haptics.Calls()[1].kind, "default");
    // The length tells the third call from the first, as both are of kind "vibrate".
    EXPECT_EQ(haptics.Calls()[2].ms, 20);
    EXPECT_EQ(haptics.ApiLevel(), 29);
    haptics.Clear();
    EXPECT_TRUE(haptics.Calls().empty());
}

TEST(HapticsTest, NoHapticsHasApiLevelZeroButListenersStillHearIt) {
    NoHaptics haptics;
    int heard = 0;
    // The returned id is what RemoveListener needs later.
    const int id = haptics.AddListener([&](const HapticsCall&) { ++heard; });
    haptics.Vibrate(10);
    haptics.Pattern({1, 2}, {3, 4}, -1);
    haptics.RemoveListener(id);
    haptics.DefaultVibration();
    // The vibration and the pattern were heard; the default vibration came after the listener was
    // removed.
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(haptics.ApiLevel(), 0);
}

TEST(HapticsTest, AccessPointDefaultsToNoHapticsAndForwardsToTheInstalledOne) {
    // The installed service is shared by the whole process, so the test starts from the default
    // and puts it back at the end.
    Haptics::Install(nullptr);
    EXPECT_EQ(Haptics::Get().ApiLevel(), 0);
    Haptics::Get().Vibrate(5);  // harmless
    auto owned = std::make_unique<RecordingHaptics>();
    // Taken before the move, since Install takes ownership. It is used only until the next
    // Install.
    RecordingHaptics* recording = owned.get();
    Haptics::Install(std::move(owned));
    Haptics::Get().Vibrate(15, 90);
    ASSERT_EQ(recording->Calls().size(), 1u);
    EXPECT_EQ(recording->Calls()[0].amplitude, 90);
    Haptics::Install(nullptr);
    // The recorder is no longer reached once nothing is installed: level 0 is what NoHaptics
    // answers.
    EXPECT_EQ(Haptics::Get().ApiLevel(), 0);
}
