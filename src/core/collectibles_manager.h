#pragma once
#include "core/singleton_base_class.h"

class Text;

// The diamond wallet: the count owned, its counter, the level score, purchases.
class CollectiblesManager : public SingletonBaseClass<CollectiblesManager> {
public:
    // Scene settings
    Ref<Text> UICollectibleText;

    void Init();
    void AddCollectibles(int value);
    void SaveCollectibles();
    int GetLevelScore() const { return _collectibleCount - _startCollectible; }
    bool MakeTransaction(int value);
    // The win bonus is owned from the moment of the win, outside the level score; the counter
    // leaves it out until its flying effect arrives.
    void CreditBonus(int bonus);
    void ShowBonusArrived(int bonus);
    int Count() const { return _collectibleCount; }
    int BonusInFlight() const { return _bonusInFlight; }

private:
    void ShowCount();

    int _collectibleCount = 0;
    int _startCollectible = 0;
    int _bonusInFlight = 0;
};
