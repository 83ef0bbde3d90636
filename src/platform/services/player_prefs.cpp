#include "platform/services/player_prefs.h"

#include "platform/services/memory_prefs_store.h"

namespace {
std::unique_ptr<PrefsStore>& Installed() {
    static std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();
    return store;
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }

void PlayerPrefs::Install(std::unique_ptr<PrefsStore> store) {
    Installed() = store ? std::move(store) : std::make_unique<MemoryPrefsStore>();
}

PrefsStore& PlayerPrefs::Store() { return *Installed(); }
