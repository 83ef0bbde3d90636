#pragma once
// Everything a run needs before its first frame, shared by the window and headless runs.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/lib/options.h"

struct SessionSetup {
    std::filesystem::path dataDir;
};

// A start level past the campaign's last level.
struct BadStartLevel : std::runtime_error {
    explicit BadStartLevel(const std::string& expected_)
        : std::runtime_error("--level: " + expected_), expected(expected_) {}
    std::string expected;  // what was expected and what was given, without the flag
};

// Loads the assets and checks the start level (throwing AssetError or BadStartLevel before
// anything is opened), installs the services over the data folder, builds the scene list,
// seeds the game's random numbers and boots the first scene (the bootstrap, or the level
// options.level names: level N is scene N).
// beforeBoot runs with the services up and before the first scene loads (a replay's start).
SessionSetup PrepareSession(const Options& options,
                            const std::function<void(const std::filesystem::path& dataDir)>& beforeBoot = {});
// A run kept in memory, as the fuzzers and benchmarks play the game: a fresh engine, seed 1,
// no log echo, saved entries in memory, recording analytics and vibration, input at rest.
// The caller loads assets, builds the scene list and boots.
void PrepareMemorySession();
// Hands the services back once a run is over, so the saved entries close their file.
void EndSession();
std::filesystem::path DefaultAssetsDir();
// Headless runs see the interface's reference screen, 1080x1920 pixels.
void UseReferenceScreen();
