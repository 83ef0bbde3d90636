#pragma once
// The wall of multiplier bricks behind the goal, built from a picture when the player wins the race.
#include <memory>
#include <vector>

#include "core/singleton_base_class.h"
#include "platform/engine/prefab.h"

class Texture;

class BricksEndingManager : public SingletonBaseClass<BricksEndingManager> {
public:
    // Scene settings
    std::shared_ptr<const ::Texture> Texture;
    Prefab BrickPrefab;
    int Amount = 0;
    bool Tutorial = false;
    std::vector<Ref<GameObject>> Confettis;

    void DisplayEnding();
    void ShowConfettis();
    // The picture column brick i reads: (width / Amount) * 2 * i, rounded half to even.
    static int ColumnFor(int width, int amount, int i);

private:
    Routine GenerateBricks();
};
