/*
 * Static access to one PrefsStore kept in a ServiceSlot, with MemoryPrefsStore as its fallback.
 * The entry functions look the store up through Get on each call, so they follow a later Install.
 */
#include "platform/services/player_prefs.h"

#include "platform/engine/service_slot.h"
#include "platform/services/memory_prefs_store.h"

namespace {
using Slot = ServiceSlot<PrefsStore, MemoryPrefsStore>;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Get().GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Get().SetInt(key, value); }
void PlayerPrefs::DeleteKey(const std::string& key) { Get().DeleteKey(key); }
bool PlayerPrefs::HasKey(const std::string& key) { return Get().HasKey(key); }

PrefsStore& PlayerPrefs::Get() { return Slot::Get(); }
void PlayerPrefs::Install(std::unique_ptr<PrefsStore> store) { Slot::Install(std::move(store)); }
