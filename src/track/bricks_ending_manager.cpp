#include "track/bricks_ending_manager.h"

#include <cmath>

#include "platform/render/texture.h"
#include "track/brick_ending.h"

void BricksEndingManager::DisplayEnding() {
    if (!Tutorial) StartRoutine(GenerateBricks());
}

void BricksEndingManager::ShowConfettis() {
    for (auto& c : Confettis)
        if (c) c->SetActive(true);
}

int BricksEndingManager::ColumnFor(int width, int amount, int i) {
    const float step = (static_cast<float>(width) / static_cast<float>(amount)) * 2.0f;
    return static_cast<int>(std::nearbyint(static_cast<double>(step * static_cast<float>(i))));
}

Routine BricksEndingManager::GenerateBricks() {
    for (int i = 0; i < Amount; ++i) {
        // Put in its place before its trigger joins the world: one that never moved is
        // tested only against what moves (the racers), not against the track every step.
        GameObject& brick = Instantiate([&](Transform*) -> GameObject& {
            GameObject& b = BrickPrefab(nullptr);
            b.transform().SetParent(&transform(), true);
            b.transform().SetLocalPosition({4.0f * static_cast<float>(i), 0, 0});
            return b;
        });
        const int column = ColumnFor(Texture->Width(), Amount, i);
        brick.GetComponent<BrickEnding>()->Setup(i, Texture->GetPixel(column, 256));
        co_await WaitForSeconds{0.02f};
    }
}
