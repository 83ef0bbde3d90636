#pragma once
// Whole files into memory, read in large blocks: assets are read at every start, and reading
// them a byte at a time cost more than parsing them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// No level, script, replay, saved run or asset comes near this; a file that goes on past it
// (a device such as /dev/zero, a pipe that never ends) is refused, not read until memory runs out.
inline constexpr std::size_t MaxFileBytes = std::size_t{64} << 20;

enum class ReadFailure { CannotRead, TooLarge };
// What a reader's message says after the path: "cannot be read" or "is larger than 64 MB ...".
std::string Describe(ReadFailure failure);

// The whole file, or nothing (and, when asked, why) when it cannot be opened, a read fails or
// it holds more than MaxFileBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, ReadFailure* why = nullptr);
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path, ReadFailure* why = nullptr);

// Whether reading the open file `fd` may wait for ever: anything but a regular file (a pipe,
// a terminal, a device). A stop during such a read ends the run at once; during the read of a
// regular file it waits for the end of the frame like any other, so the run still cleans up.
bool MayWaitForEver(int fd);
