#include "core/player_prefs_manager.h"

#include "platform/services/player_prefs.h"

void PlayerPrefsManager::EraseAll() {
    PlayerPrefs::DeleteKey("Level");
    PlayerPrefs::DeleteKey("Collectibles");
}
void PlayerPrefsManager::EraseLevels() { PlayerPrefs::DeleteKey("Level"); }
void PlayerPrefsManager::EraseCollectibles() { PlayerPrefs::DeleteKey("Collectibles"); }
void PlayerPrefsManager::SaveLevel(int level) { PlayerPrefs::SetInt("Level", level); }
int PlayerPrefsManager::GetLevel() { return PlayerPrefs::GetInt("Level", 1); }
void PlayerPrefsManager::SetSound(int value) { PlayerPrefs::SetInt("Sound", value); }
int PlayerPrefsManager::GetSound() { return PlayerPrefs::GetInt("Sound", 1); }
void PlayerPrefsManager::SetVibe(int value) { PlayerPrefs::SetInt("Vibe", value); }
int PlayerPrefsManager::GetVibe() { return PlayerPrefs::GetInt("Vibe", 1); }
void PlayerPrefsManager::SetCollectibles(int value) { PlayerPrefs::SetInt("Collectibles", value); }
int PlayerPrefsManager::GetCollectibles() { return PlayerPrefs::GetInt("Collectibles", 0); }
void PlayerPrefsManager::SetPowerupLevel(const std::string& key, int level) { PlayerPrefs::SetInt(key, level); }
int PlayerPrefsManager::GetPowerupLevel(const std::string& key) { return PlayerPrefs::GetInt(key, 0); }
