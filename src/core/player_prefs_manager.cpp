#include "core/player_prefs_manager.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/engine/log.h"
#include "platform/services/player_prefs.h"

namespace {
// Reads are frequent (the shop, every haptic): say a bad value once while it stays, not every
// frame. A good read in between forgets it, so the same bad value written again is said again.
std::map<std::string, int>& WarnedValues() {
    static std::map<std::string, int> warned;
    return warned;
}

int ReadInRange(const std::string& key, int fallback, int lo, int hi) {
    const int v = PlayerPrefs::GetInt(key, fallback);
    if (v >= lo && v <= hi) {
        WarnedValues().erase(key);
        return v;
    }
    const int kept = std::clamp(v, lo, hi);
    const auto [at, fresh] = WarnedValues().try_emplace(key, v);
    const bool sayIt = fresh || at->second != v;
    at->second = v;
    if (sayIt)
        Log::Warning("saved entry \"" + key + "\" is " + std::to_string(v) + ", outside " + std::to_string(lo) + ".." +
                     std::to_string(hi) + "; using " + std::to_string(kept));
    return kept;
}
}  // namespace

void PlayerPrefsManager::EraseAll() {
    PlayerPrefs::DeleteKey("Level");
    PlayerPrefs::DeleteKey("Collectibles");
}
void PlayerPrefsManager::EraseLevels() { PlayerPrefs::DeleteKey("Level"); }
void PlayerPrefsManager::EraseCollectibles() { PlayerPrefs::DeleteKey("Collectibles"); }
void PlayerPrefsManager::SaveLevel(int level) { PlayerPrefs::SetInt("Level", std::clamp(level, 1, MaxLevel)); }
int PlayerPrefsManager::GetLevel() { return ReadInRange("Level", 1, 1, MaxLevel); }
void PlayerPrefsManager::SetSound(int value) { PlayerPrefs::SetInt("Sound", value); }
// The switches are only compared (non-zero, or exactly 1), so any value is safe to read.
int PlayerPrefsManager::GetSound() { return PlayerPrefs::GetInt("Sound", 1); }
void PlayerPrefsManager::SetVibe(int value) { PlayerPrefs::SetInt("Vibe", value); }
int PlayerPrefsManager::GetVibe() { return PlayerPrefs::GetInt("Vibe", 1); }
void PlayerPrefsManager::SetCollectibles(int value) {
    PlayerPrefs::SetInt("Collectibles", std::clamp(value, 0, MaxCollectibles));
}
int PlayerPrefsManager::GetCollectibles() { return ReadInRange("Collectibles", 0, 0, MaxCollectibles); }
void PlayerPrefsManager::SetPowerupLevel(const std::string& key, int level) {
    PlayerPrefs::SetInt(key, std::clamp(level, 0, MaxPowerupLevel));
}
int PlayerPrefsManager::GetPowerupLevel(const std::string& key) { return ReadInRange(key, 0, 0, MaxPowerupLevel); }

int PlayerPrefsManager::AddToCount(int count, long long gain) {
    return static_cast<int>(std::clamp(static_cast<long long>(count) + gain, 0LL, static_cast<long long>(MaxCollectibles)));
}
