#include "core/collectibles_manager.h"

#include <string>

#include "core/player_prefs_manager.h"
#include "platform/ui/text.h"

void CollectiblesManager::ShowCount() {
    if (UICollectibleText) UICollectibleText->text = std::to_string(_collectibleCount);
}

void CollectiblesManager::Init() {
    _collectibleCount = PlayerPrefsManager::GetCollectibles();
    ShowCount();
    _startCollectible = _collectibleCount;
}

void CollectiblesManager::AddCollectibles(int value) {
    _collectibleCount += value;
    ShowCount();
}

void CollectiblesManager::SaveCollectibles() { PlayerPrefsManager::SetCollectibles(_collectibleCount); }

bool CollectiblesManager::MakeTransaction(int value) {
    const int owned = PlayerPrefsManager::GetCollectibles();
    if (owned < value) return false;
    PlayerPrefsManager::SetCollectibles(owned - value);
    _collectibleCount = PlayerPrefsManager::GetCollectibles();
    ShowCount();
    _startCollectible = _collectibleCount;
    return true;
}
