/*
 * Three numbers work together here: the count owned, the count at the level's start and the bonus
 * still flying. The counter shows the first minus the third, and the level score is the first
 * minus the second. Gains change only the held count until SaveCollectibles writes it.
 */
#include "core/collectibles_manager.h"

#include <algorithm>
#include <string>

#include "core/player_prefs_manager.h"
#include "platform/ui/text.h"

void CollectiblesManager::ShowCount() {
    if (UICollectibleText) UICollectibleText->text = std::to_string(_collectibleCount - _bonusInFlight);
}

void CollectiblesManager::Init() {
    _bonusInFlight = 0;
    _collectibleCount = PlayerPrefsManager::GetCollectibles();
    ShowCount();
    _startCollectible = _collectibleCount;
}

void CollectiblesManager::AddCollectibles(int value) {
    _collectibleCount = PlayerPrefsManager::AddToCount(_collectibleCount, value);
    ShowCount();
}

void CollectiblesManager::SaveCollectibles() { PlayerPrefsManager::SetCollectibles(_collectibleCount); }

void CollectiblesManager::CreditBonus(int bonus) {
    const int before = _collectibleCount;
    _collectibleCount = PlayerPrefsManager::AddToCount(_collectibleCount, bonus);
    // Near the cap less than the bonus may fit: 999,999,990 plus 50 credits 9. Moving the other
    // two fields by that same 9 keeps the level score and the counter unchanged.
    const int credited = _collectibleCount - before;
    _startCollectible += credited;
    _bonusInFlight += credited;
    ShowCount();
}

void CollectiblesManager::ShowBonusArrived(int bonus) {
    // A flight that lands after the next level was prepared has nothing left to show.
    _bonusInFlight = std::max(0, _bonusInFlight - bonus);
    ShowCount();
}

bool CollectiblesManager::MakeTransaction(int value) {
    const int owned = PlayerPrefsManager::GetCollectibles();
    if (owned < value) return false;
    PlayerPrefsManager::SetCollectibles(owned - value);
    _bonusInFlight = 0;
    _collectibleCount = PlayerPrefsManager::GetCollectibles();
    ShowCount();
    _startCollectible = _collectibleCount;
    return true;
}
