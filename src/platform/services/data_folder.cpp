/*
 * Picks the folder for the game's files from the environment, with the account database as
 * fallback, and creates it on request. Default only builds a path; Ensure is what touches the
 * disk.
 */
#include "platform/services/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/engine/log.h"

namespace {
std::filesystem::path HomeFromAccount() {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A missing account also returns 0, with found left null, so both are tested. pw_dir points
    // into buf, and the returned path copies it before buf is freed.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) return found->pw_dir;
    return {};
}
}  // namespace

std::filesystem::path DataFolder::Default() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "downroll";
    const char* home = std::getenv("HOME");
    std::filesystem::path base = (home && *home) ? std::filesystem::path(home) : HomeFromAccount();
    if (base.empty()) return "downroll";
    return base / ".local" / "share" / "downroll";
}

bool DataFolder::Ensure(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::filesystem::create_directories(dir, ec);
    // Asks the disk again, because create_directories also returns false for a folder that already
    // exists.
    if (!ec && std::filesystem::is_directory(dir, ec)) return true;
    Log::Warning("cannot create data folder " + dir.string() + (ec ? ": " + ec.message() : std::string()));
    return false;
}
