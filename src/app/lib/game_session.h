#pragma once
// Everything a run needs before its first frame, shared by the window and headless runs.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/lib/options.h"

struct SessionSetup {
    std::filesystem::path dataDir;
};

// A start scene past the campaign's last level scene.
struct BadStartLevel : std::runtime_error {
    explicit BadStartLevel(const std::string& expected_) : std::runtime_error("--level: " + expected_), expected(expected_) {}
    std::string expected;  // what was expected and what was given, without the flag
};

// Loads the assets and checks the start scene (throws AssetError or BadStartLevel before
// anything is opened), installs the services over the data folder, builds the scene list,
// builds the scene list, seeds the game's random numbers and boots the first scene.
SessionSetup PrepareSession(const Options& options, bool withWindow);
std::filesystem::path DefaultAssetsDir();
// Headless runs see the interface's reference screen, 1080x1920 pixels.
void UseReferenceScreen();
