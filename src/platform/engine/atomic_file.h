#pragma once
// Whole-file writes that never leave a half-written file behind: the text goes to a temporary
// file beside the target, is flushed to disk, and is then renamed over it.
#include <filesystem>
#include <string>

// False when the file cannot be written or names a folder; a plain file is then as it was. A
// target that is not a plain file (a device such as /dev/null, a pipe) is written into as it is.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text);
