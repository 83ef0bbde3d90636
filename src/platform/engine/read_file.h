#pragma once
// Whole files into memory, read in large blocks: assets are read at every start, and reading
// them a byte at a time cost more than parsing them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The whole file, or nothing when it cannot be opened or a read fails.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path);
