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
    int Count() const { return _collectibleCount; }

private:
    void ShowCount();

    int _collectibleCount = 0;
    int _startCollectible = 0;
};
