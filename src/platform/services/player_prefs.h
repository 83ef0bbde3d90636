#pragma once
// The game's one way to its saved entries, forwarding to the installed store.
// Until something is installed the store is in memory, so tests need no disk.
#include <memory>
#include <string>

#include "platform/services/prefs_store.h"

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    static bool HasKey(const std::string& key);

    // The installed store, held by a ServiceSlot (see there for its lifetime).
    static PrefsStore& Get();
    // Replaces the store; nullptr puts a fresh, empty memory store back.
    static void Install(std::unique_ptr<PrefsStore> store);
};
