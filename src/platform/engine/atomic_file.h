#pragma once
// Whole-file writes that never leave a half-written file behind: the text goes to a temporary
// file beside the target, is flushed to disk, and is then renamed over it.
#include <filesystem>
#include <string>

// What a write must outlive. Either way a game that is killed or crashes finds the old file or
// the new one, whole. Flushed waits for the disk before the rename, so a power cut leaves one
// or the other too; Replaced does not wait, and a power cut may leave the new file empty: for
// what the game can do without and reads as outside input anyway.
enum class Durability { Flushed, Replaced };

// False when the file cannot be written or names a folder; a plain file is then as it was. A
// target that is not a plain file (a device such as /dev/null, a pipe) is written into as it is.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text,
                         Durability durability = Durability::Flushed);
