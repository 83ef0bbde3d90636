#pragma once
// One input of each fuzzed reader. Each returns normally for any input: a refusal is the
// reader's own error, caught here; anything else (another exception, a crash, a sanitizer
// report) is a fault the fuzzer and the regression replay find.
#include <cstddef>
#include <cstdint>
#include <string>

// The level checker, and the builder on whatever it accepts: a headless level scene runs a few frames.
void FuzzLevel(const std::uint8_t* data, std::size_t size);
// A script file's checks.
void FuzzScript(const std::uint8_t* data, std::size_t size);
// The tuning file's checks.
void FuzzTuning(const std::uint8_t* data, std::size_t size);
// The campaign list, and each level file it names in the game's levels folder.
void FuzzCampaign(const std::uint8_t* data, std::size_t size);
// A replay file's checks, as --replay makes them before anything runs.
void FuzzReplay(const std::uint8_t* data, std::size_t size);
// A level's ghost file, as a race reads it on start.
void FuzzGhost(const std::uint8_t* data, std::size_t size);

// The game's assets folder in the source tree.
std::string FuzzAssetsDir();
