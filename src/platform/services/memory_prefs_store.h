#pragma once
// Saved entries that live as long as the process: tests and runs that must not touch disk.
#include "platform/services/prefs_store.h"

class MemoryPrefsStore : public PrefsStore {
public:
    MemoryPrefsStore() = default;
    explicit MemoryPrefsStore(std::map<std::string, int> initial) { Preload(std::move(initial)); }

protected:
    bool Persist(const std::string&, int) override { return true; }
    bool Forget(const std::string&) override { return true; }
};
