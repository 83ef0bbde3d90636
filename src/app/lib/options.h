#pragma once
// The command line of the game binary.
#include <cstdint>
#include <optional>
#include <string>

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool noSteer = false;      // with --autoplay: tap the buttons, never steer
    bool levelReport = false;  // play every level both ways and print the designers' table
    int jobs = 4;              // --level-report: runs at once
    bool dev = false;
    bool editor = false;
    bool fullscreen = false;
    bool pauseOnFocusLoss = true;
    std::optional<int> level;                   // start directly from that level (from 1)
    std::optional<std::pair<int, int>> levels;  // --levels A-B with --autoplay
    std::string script, trace, report, screenshot, dataDir, assetsDir;
    int atFrame = -1;
    std::uint64_t seed = 1;
    bool seedGiven = false;  // --seed was on the command line
    int windowWidth = 540, windowHeight = 960;
    std::optional<float> seconds;  // headless run length without a script
    std::string record, replay;    // --record FILE, --replay FILE
    bool help = false;
    bool version = false;
};

constexpr double MaxRunSeconds = 3600;  // --seconds: a headless run always ends

// Parses argv; throws std::invalid_argument with one clear line on a bad flag or value.
Options ParseOptions(int argc, char** argv);
const char* UsageText();
// The seed a run plays with: the given one; else 1 headless, so tests repeat; else one drawn
// from the clock (1..2147483647), so every window launch races a different field.
std::uint64_t RunSeed(const Options& options, std::uint64_t clockTicks);
