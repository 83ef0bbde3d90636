#pragma once
// A file descriptor opened without waiting at the open: a named pipe with nobody at its other
// end would otherwise hold the game there for ever. The descriptor then waits as usual.
#include <filesystem>

// The descriptor, or -1. `flags` as for open(2); O_CLOEXEC is always added.
int OpenAtOnce(const std::filesystem::path& path, int flags);
