#pragma once
// Where the game keeps what it writes: saved entries, analytics.
#include <filesystem>

class DataFolder {
public:
    // $XDG_DATA_HOME/downroll, else $HOME/.local/share/downroll (the account's home
    // directory when HOME is unset), else ./downroll as a last resort.
    static std::filesystem::path Default();
    // Creates the folder and its parents. False, with a logged warning, when it cannot.
    static bool Ensure(const std::filesystem::path& dir);
};
