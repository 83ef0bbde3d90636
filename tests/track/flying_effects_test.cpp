// Flying pickup effects: the pools are rings, arrival is within sqrt(1000) screen units, and
// the win bonus reaches the wallet and is saved.
#include "core/collectibles_manager.h"
#include "core/player_prefs_manager.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/game_fixture.h"
#include "track/collectible_fx.h"
#include "track/collectible_fx_manager.h"

namespace {
class FlyingEffectsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::State() = InputState{};
        auto& cam = GameObject::Create("Cam");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>();
        auto& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        target = &RectTransform::Create("Target", &canvas.transform());
        target->anchorMin = target->anchorMax = {1, 1};
        auto& managerObject = GameObject::Create("FX");
        manager = &managerObject.AddComponent<CollectibleFXManager>();
        auto& pool = RectTransform::Create("Bonuses", &canvas.transform()).gameObject();
        for (int i = 0; i < 2; ++i) {
            auto& rt = RectTransform::Create("Bonus" + std::to_string(i), &pool.transform());
            auto& fx = rt.gameObject().AddComponent<CollectibleFX>();
            fx.Target = *target;
            fx.Speed = 1;
            fx.BonusText = GameObject::Create("Text", &rt.transform()).AddComponent<Text>();
            fx.Event.AddListener([this, i](int v) { arrivals.push_back({i, v}); });
            rt.gameObject().SetActive(false);
        }
        manager->BonusContainer = pool;
        Frames(1);
    }
    CollectibleFX& Front() {
        return *manager->BonusContainer->transform().GetChild(0).gameObject().GetComponent<CollectibleFX>();
    }
    // The world point that the camera shows at this screen point, 10 units in front.
    static Vector3 WorldAt(Vector2 screen) { return Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 10}); }
    CollectibleFXManager* manager = nullptr;
    RectTransform* target = nullptr;
    std::vector<std::pair<int, int>> arrivals;
};
}  // namespace

TEST_F(FlyingEffectsTest, PoolIsARingThatReusesTheEffectUsedLongestAgo) {
    manager->TriggerBonus({0, 0, 10}, 5);  // takes Bonus1 (last child), moves it to the front
    manager->TriggerBonus({0, 0, 10}, 6);  // then Bonus0
    manager->TriggerBonus({0, 0, 10}, 7);  // the third takes Bonus1 again, mid-flight
    Transform& pool = manager->BonusContainer->transform();
    EXPECT_EQ(pool.GetChild(0).gameObject().name, "Bonus1");
    EXPECT_EQ(pool.GetChild(0).gameObject().GetComponent<CollectibleFX>()->Value, 7);
    EXPECT_EQ(pool.GetChild(1).gameObject().GetComponent<CollectibleFX>()->Value, 6);
    EXPECT_EQ(pool.ChildCount(), 2) << "nothing is created";
    EXPECT_EQ(pool.GetChild(0).gameObject().GetComponent<CollectibleFX>()->BonusText->text, "+7");
}

TEST_F(FlyingEffectsTest, ArrivalIsWithinTheRootOfAThousandScreenUnitsAndFiresOnceEvenForZero) {
    const Vector2 c = target->ScreenCenter();
    // Depth counts too: 10 units deep and 31 pixels aside is just outside (961 + 100 > 1000),
    // 29 pixels aside just inside.
    manager->TriggerBonus(WorldAt(c + Vector2(31, 0)), 0);
    Frames(1);
    EXPECT_TRUE(arrivals.empty());
    manager->TriggerBonus(WorldAt(c + Vector2(29, 0)), 0);
    EXPECT_EQ(Front().BonusText->text, "+0");
    Frames(1);
    ASSERT_GE(arrivals.size(), 1u) << "arrived in its first frame";
    const size_t arrived = arrivals.size();
    EXPECT_EQ(arrivals.back().second, 0);
    EXPECT_FALSE(Front().gameObject().ActiveSelf());
    RunFor(10);  // the first one (it flew on) arrives in its turn; nothing fires twice
    EXPECT_EQ(arrivals.size(), 2u);
    EXPECT_GE(arrivals.size(), arrived);
}

using BonusCreditTest = GameTest;

TEST_F(BonusCreditTest, AFlightCreditsNothingItselfSinceTheWinHasCreditedTheBonus) {
    Boot();
    CollectiblesManager::Instance->AddCollectibles(4);
    PlayerPrefsManager::SetCollectibles(4);
    CollectibleFXManager::Instance->TriggerBonus({10, 0, 0}, 30);
    RunFor(6);
    EXPECT_EQ(CollectiblesManager::Instance->Count(), 4);
    EXPECT_EQ(CollectiblesManager::Instance->UICollectibleText->text, "4");
    EXPECT_EQ(PlayerPrefsManager::GetCollectibles(), 4);
}
