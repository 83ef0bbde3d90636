// Rumble over a recorded motor and a hand-moved clock: what the pads are told, and when.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/services/sdl_rumble_haptics.h"

namespace {
struct Rumble {
    // The clock when the motor was told, so the tests can check when a step started as well as
    // what it was.
    std::uint64_t at;
    std::uint16_t strength;
    std::uint32_t ms;
    bool operator==(const Rumble&) const = default;
};
void PrintTo(const Rumble& r, std::ostream* os) { *os << "{t=" << r.at << " " << r.strength << " " << r.ms << "ms}"; }

class SdlRumbleHapticsTest : public ::testing::Test {
protected:
    // Both callbacks use members declared further down, which are not initialised until after
    // haptics, so they may run only once the fixture is complete.
    SdlRumbleHaptics haptics{[this](std::uint16_t s, std::uint32_t ms) {
                                 told.push_back({now, s, ms});
                             },
                             [this] { return now; }};
    // Ticks every millisecond up to `t`, as a fast main loop would.
    void RunTo(std::uint64_t t) {
        // Moves the clock before ticking, so a step due at exactly `t` is still started.
        while (now < t) {
            ++now;
            haptics.Tick();
        }
    }
    std::uint64_t now = 1000;
    std::vector<Rumble> told;
};

// An amplitude from 0 to 255 is spread over 16 bits by multiplying with 0x101: 255 gives 0xFFFF
// exactly, and 128 gives 32896.
constexpr std::uint16_t Medium = 128 * 0x101;
constexpr std::uint16_t Full = 0xFFFF;
}  // namespace

TEST_F(SdlRumbleHapticsTest, SingleVibrationsAreOneRumbleOfTheirLength) {
    haptics.Vibrate(40);
    haptics.Vibrate(25, 255);
    haptics.Vibrate(25, 1);
    haptics.DefaultVibration();
    // Asks for no time at all, so it must not reach the motor: five calls, four rumbles.
    haptics.Vibrate(0);
    EXPECT_EQ(told, (std::vector<Rumble>{{1000, Medium, 40},
                                         {1000, Full, 25},
                                         {1000, 0x101, 25},
                                         {1000, Medium, SdlRumbleHaptics::DefaultVibrationMs}}));
    EXPECT_EQ(haptics.ApiLevel(), 0);
}

TEST_F(SdlRumbleHapticsTest, APatternPlaysItsStepsInOrderWhenTheyAreDue) {
    haptics.Pattern({0, 30, 60, 30}, {0, 255, 0, 120}, -1);
    EXPECT_EQ(told, (std::vector<Rumble>{{1000, Full, 30}})) << "a zero wait starts the first rumble at once";
    RunTo(1200);
    // The pause starts at 1000 + 30 and the second rumble at 1030 + 60. No stop follows it,
    // because the motor was already given its length of 30 ms.
    EXPECT_EQ(told, (std::vector<Rumble>{{1000, Full, 30}, {1030, 0, 0}, {1090, 120 * 0x101, 30}}));
    EXPECT_FALSE(haptics.PatternPlaying());
}

TEST_F(SdlRumbleHapticsTest, WithoutAmplitudesTimingsAlternateWaitAndRumble) {
    // With no amplitudes, even positions are waits and odd ones rumble at medium strength, so the
    // steps start at 1000, 1010, 1030 and 1040.
    haptics.Pattern({10, 20, 10, 20}, {}, -1);
    RunTo(1100);
    EXPECT_EQ(told, (std::vector<Rumble>{{1000, 0, 0}, {1010, Medium, 20}, {1030, 0, 0}, {1040, Medium, 20}}));
}

TEST_F(SdlRumbleHapticsTest, ALateFrameStartsEveryDueStepWithoutStretchingThePattern) {
    haptics.Pattern({0, 30, 60, 30, 50, 10}, {0, 255, 0, 120, 0, 200}, -1);
    // Jumps 100 ms without a tick. The steps due at 1030 and 1090 are both late, while the one due
    // at 1120 must not be pushed back.
    now = 1100;
    haptics.Tick();
    RunTo(1200);
    EXPECT_EQ(told, (std::vector<Rumble>{{1000, Full, 30},
                                         {1100, 0, 0},
                                         {1100, 120 * 0x101, 30},
                                         {1120, 0, 0},
                                         {1170, 200 * 0x101, 10}}))
        << "the steps due by 1100 start then; the rest keep the pattern's own times";
}

TEST_F(SdlRumbleHapticsTest, ARepeatingPatternLoopsUntilTheNextCall) {
    haptics.Pattern({10, 20}, {100, 0}, 1);
    RunTo(1075);
    // The loop goes back to position 1, the 20 ms pause, so the rumble plays once and a pause
    // starts again at 1010, 1030, 1050 and 1070.
    EXPECT_EQ(told, (std::vector<Rumble>{{1000, 100 * 0x101, 10}, {1010, 0, 0}, {1030, 0, 0}, {1050, 0, 0}, {1070, 0, 0}}));
    EXPECT_TRUE(haptics.PatternPlaying());
    told.clear();
    haptics.Vibrate(15);
    EXPECT_EQ(told, (std::vector<Rumble>{{1075, 0, 0}, {1075, Medium, 15}})) << "the pattern is stopped, then replaced";
    RunTo(1200);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(SdlRumbleHapticsTest, OddPatternsEndInsteadOfSpinning) {
    // Going round this loop takes no time, so waiting for the clock to pass its end would never
    // finish.
    haptics.Pattern({0, 0}, {255, 255}, 0);  // repeats a stretch of no length
    RunTo(1010);
    EXPECT_FALSE(haptics.PatternPlaying());
    // Two steps of 5 ms are over by 1020, and there is no position 7 to go back to.
    haptics.Pattern({5, 5}, {255, 0}, 7);  // repeat index past the end: plays once
    RunTo(1030);
    EXPECT_FALSE(haptics.PatternPlaying());
    haptics.Pattern({}, {}, -1);
    EXPECT_FALSE(haptics.PatternPlaying());
}

// Uses the default constructor, so the calls go to SDL itself. It has a suite name of its own
// because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(SdlRumbleHapticsOnSdl, WithNoPadNothingHappens) {
    SdlRumbleHaptics pads;
    pads.Vibrate(30);
    pads.Pattern({0, 20, 20, 20}, {0, 255, 0, 255}, 0);
    pads.Tick();
    pads.DefaultVibration();
    EXPECT_EQ(pads.ApiLevel(), 0);
}
