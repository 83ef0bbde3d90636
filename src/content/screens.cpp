#include "content/screens.h"

#include "content/palette.h"
#include "content/ui_factory.h"
#include "core/collectibles_manager.h"
#include "core/game_manager.h"
#include "devtools/debug_manager.h"
#include "field/level_progression_ui.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "field/ui_ranking.h"
#include "platform/anim/animator.h"
#include "track/collectible_fx.h"
#include "track/collectible_fx_manager.h"
#include "ui/greeting_popup.h"
#include "ui/greetings_manager.h"
#include "ui/ui_manager.h"

using namespace ui_factory;

namespace {
// Anchored to the top centre, y measured down from the top edge.
Anchors Top(float y, Vector2 size, float x = 0) { return {{0.5f, 1}, {0.5f, 1}, {x, -y}, size, {0.5f, 1}}; }
Anchors Bottom(float y, Vector2 size, float x = 0) { return {{0.5f, 0}, {0.5f, 0}, {x, y}, size, {0.5f, 0}}; }
Anchors Middle(float y, Vector2 size) { return At({0.5f, 0.5f}, {0, y}, size); }

template <class T, class F>
std::function<void()> Call(T& target, F f) {
    return [r = Ref<T>(&target), f] {
        if (r) (r.Get()->*f)();
    };
}

void BuildGameScreen(Transform& canvas, const ScreensWiring& w) {
    GameObject& screen = Container("ScreenGame", canvas, Fill());
    w.ui.ScreenGame = screen;
    Text& level = Label("LevelText", screen.transform(), Top(130, {160, 90}, -380), "01", 64);
    Text& next = Label("LevelTextNext", screen.transform(), Top(130, {160, 90}, 380), "02", 64);
    w.ui.UILevelText = level;
    w.ui.UILevelTextNext = next;
    GameObject& bar = Container("ProgressBar", screen.transform(), Top(150, {560, 44}));
    w.ui.Progression = bar.AddComponent<LevelProgressionUI>();
    Button& restart = PushButton("RestartButton", screen.transform(), {{0, 1}, {0, 1}, {60, -250}, {150, 150}, {0, 1}},
                                 "\u21BA", palette::Soft, Call(w.game, &GameManager::RestartLevel), 90);
    restart.GetComponent<Image>()->color = Color(1, 1, 1, 0.85f);
    w.ui.RestartButton = restart.gameObject();
}

// Pools of flying effects: diamonds and the win bonus, flying to the diamond counter.
void BuildFlyingEffects(Transform& canvas, const ScreensWiring& w, RectTransform& counter) {
    GameObject& diamonds = Container("DiamondEffects", canvas, Fill());
    for (int i = 0; i < 8; ++i) {
        Image& gem = Panel("DiamondFX_" + std::to_string(i), diamonds.transform(), At({0, 0}, {0, 0}, {60, 60}),
                           palette::Diamond);
        gem.sprite.path = "diamond";
        gem.raycastTarget = false;
        auto& fx = gem.gameObject().AddComponent<CollectibleFX>();
        fx.Target = counter;
        fx.Speed = 5;
        fx.Value = 1;
        gem.gameObject().SetActive(false);
    }
    GameObject& bonuses = Container("BonusEffects", canvas, Fill());
    for (int i = 0; i < 2; ++i) {
        Image& gem = Panel("BonusFX_" + std::to_string(i), bonuses.transform(), At({0, 0}, {0, 0}, {90, 90}),
                           palette::Diamond);
        gem.sprite.path = "diamond";
        gem.raycastTarget = false;
        Text& text = Label("BonusText", gem.transform(), At({0.5f, 0.5f}, {0, 90}, {400, 110}), "+0", 86);
        auto& fx = gem.gameObject().AddComponent<CollectibleFX>();
        fx.Target = counter;
        fx.Speed = 2.2f;
        fx.BonusText = text;
        // The bonus lasts only once it is in the wallet and saved: the win saved the count before it arrived.
        fx.Event.AddListener([wallet = Ref<CollectiblesManager>(&w.wallet)](int value) {
            if (!wallet) return;
            wallet->AddCollectibles(value);
            wallet->SaveCollectibles();
            CollectibleFXManager::BonusArrived.Invoke(value);
        });
        gem.gameObject().SetActive(false);
    }
    w.effects.CollectiblesContainer = diamonds;
    w.effects.BonusContainer = bonuses;
}

void BuildCounter(Transform& canvas, const ScreensWiring& w) {
    Image& pill = Panel("UICollectibles", canvas, {{1, 1}, {1, 1}, {-50, -230}, {300, 110}, {1, 1}},
                        Color(0.05f, 0.07f, 0.15f, 0.45f), 55);
    pill.raycastTarget = false;
    Image& gem = Panel("DiamondIcon", pill.transform(), {{0, 0.5f}, {0, 0.5f}, {60, 0}, {70, 70}}, palette::Diamond, 12);
    gem.raycastTarget = false;
    gem.sprite.path = "diamond";
    Text& count = Label("CollectibleText", pill.transform(), {{0, 0}, {1, 1}, {40, 0}, {-100, 0}}, "0", 64);
    w.wallet.UICollectibleText = count;
    w.ui.UICollectibles = pill.gameObject();
    BuildFlyingEffects(canvas, w, *gem.GetComponent<RectTransform>());
}

void BuildCallToAction(Transform& canvas, const ScreensWiring& w) {
    Image& tapArea = Panel("ScreenCTA", canvas, Fill(), palette::Clear);
    tapArea.gameObject().AddComponent<Button>().onClick.AddListener(Call(w.game, &GameManager::StartLevel));
    Label("TapToPlay", tapArea.transform(), Bottom(300, {1000, 120}), "TAP TO PLAY", 96);
    w.ui.ScreenCTA = tapArea.gameObject();

    GameObject& tuto = Container("Tuto", canvas, Fill());
    Label("TutoText", tuto.transform(), Middle(-250, {1000, 110}), "HOLD AND DRAG", 84, palette::White);
    Label("TutoHint", tuto.transform(), Middle(-350, {1000, 80}), "to steer", 56, palette::Soft);
    w.ui.Tuto = tuto;

    Image& shop = Panel("ScreenShop", canvas, Bottom(460, {960, 420}), Color(0.05f, 0.07f, 0.15f, 0.55f), 48);
    Label("ShopTitle", shop.transform(), Top(20, {900, 80}), "UPGRADES", 56);
    w.ui.ScreenShop = shop.gameObject();

    GameObject& settings = Container("ScreenSettings", canvas, Fill());
    w.ui.ScreenSettings = settings;
}

void BuildWinScreen(Transform& canvas, const ScreensWiring& w) {
    Image& dim = Panel("ScreenWin", canvas, Fill(), palette::Dim);
    Label("WinTitle", dim.transform(), Top(420, {1000, 160}), "LEVEL COMPLETE", 104);
    PushButton("NextButton", dim.transform(), Bottom(330, {640, 170}), "CONTINUE", palette::Go,
               Call(w.game, &GameManager::NextLevel), 76);
    // The ranking of the race, filled in at the goal.
    Image& panel = Panel("RankingPanel", dim.transform(), Middle(120, {760, 700}), Color(1, 1, 1, 0.16f), 40);
    w.ranking.RankingPanel = panel.gameObject();
    Text& title = Label("RankingText", dim.transform(), Middle(520, {760, 90}), "RANKING", 60);
    w.ranking.RankingText = title.gameObject();
    GameObject& rows = Container("RankingRows", panel.transform(), {{0, 0}, {1, 1}, {0, 0}, {-60, -60}});
    Ref<Text>* fields[] = {&w.ranking.PlayerBlue, &w.ranking.PlayerRed, &w.ranking.PlayerOrange,
                           &w.ranking.PlayerYellow, &w.ranking.PlayerPurple, &w.ranking.PlayerGreen};
    const char* names[] = {"PlayerBlue", "PlayerRed", "PlayerOrange", "PlayerYellow", "PlayerPurple", "PlayerGreen"};
    for (int i = 0; i < 6; ++i) {
        Text& row = Label(names[i], rows.transform(), {{0, 1 - (i + 1) / 6.0f}, {1, 1 - i / 6.0f}, {0, 0}, {0, 0}}, "", 45);
        row.alignment = TextAlignment::MiddleLeft;
        *fields[i] = row;
    }
    panel.gameObject().SetActive(false);
    title.gameObject().SetActive(false);
    Button& again = PushButton("WinTryAgainButton", dim.transform(), Bottom(150, {440, 120}), "REPLAY",
                               palette::Soft, Call(w.game, &GameManager::RestartLevelAfterWin), 56);
    w.ui.WinTryAgainButton = again.gameObject();
    w.ui.ScreenWin = dim.gameObject();
}

void BuildFailScreen(Transform& canvas, const ScreensWiring& w) {
    Image& dim = Panel("ScreenFail", canvas, Fill(), palette::Dim);
    Label("FailTitle", dim.transform(), Top(420, {1000, 160}), "LEVEL FAILED", 104);
    PushButton("TryAgainButton", dim.transform(), Bottom(330, {640, 170}), "TRY AGAIN", palette::Go,
               Call(w.game, &GameManager::RestartLevel), 76);
    Button& skip = PushButton("SkipButton", dim.transform(), Bottom(150, {440, 120}), "SKIP LEVEL", palette::Soft,
                              Call(w.game, &GameManager::SkipLevel), 56);
    w.ui.SkipButton = skip.gameObject();
    w.ui.ScreenFail = dim.gameObject();
}

void BuildGreetings(Transform& canvas, const ScreensWiring& w) {
    GameObject& root = Container("Greetings", canvas, Fill());
    GameObject& positive = Container("PositiveGreetings", root.transform(), Fill());
    GameObject& negative = Container("NegativeGreetings", root.transform(), Fill());
    auto popup = [](GameObject& parent, const std::string& text, Color c) {
        Text& label = Label("Greet_" + text, parent.transform(), Middle(420, {1000, 160}), text, 120, c);
        auto& anim = label.gameObject().AddComponent<Animator>();
        anim.controller = GreetingPopup::Controller();
        auto& g = label.gameObject().AddComponent<GreetingPopup>();
        g.Anim = anim;
        g.Label = Ref<Graphic>(&label);
        label.SetEnabled(false);
    };
    for (const char* t : {"GREAT!", "AWESOME!", "PERFECT!"}) popup(positive, t, palette::BotYellow);
    for (const char* t : {"OUCH!", "OOPS!"}) popup(negative, t, palette::Warn);
    w.greetings.PositiveParent = positive;
    w.greetings.NegativeParent = negative;
}

void BuildLoading(Transform& canvas, const ScreensWiring& w) {
    Image& cover = Panel("PlayerLoading", canvas, Fill(), Color(0.16f, 0.42f, 0.96f, 1));
    Label("LoadingText", cover.transform(), Middle(0, {1000, 140}), "LOADING...", 96);
    w.ui.PlayerLoading = cover.gameObject();
}

void BuildDeveloperPanel(Transform& canvas, const ScreensWiring& w) {
    Button& open = PushButton("DebugButton", canvas, {{1, 0}, {1, 0}, {-40, 120}, {150, 90}, {1, 0}}, "DEV",
                              Color(0.1f, 0.1f, 0.1f, 0.6f), Call(w.debug, &DebugManager::ShowHideDebugPanel), 44);
    Image& panel = Panel("DebugPanel", canvas, {{0.05f, 0.12f}, {0.95f, 0.88f}, {0, 0}, {0, 0}},
                         Color(0.06f, 0.06f, 0.1f, 0.94f), 30);
    Label("DebugTitle", panel.transform(), Top(30, {900, 80}), "DEVELOPER", 60);
    struct Entry {
        const char* name;
        const char* label;
        void (DebugManager::*action)();
    };
    const Entry entries[] = {
        {"EraseAllButton", "ERASE LEVEL + DIAMONDS", &DebugManager::ClearPlayerPrefs},
        {"EraseLevelButton", "ERASE LEVEL", &DebugManager::ClearPlayerPrefsLevel},
        {"HapticLightButton", "HAPTIC LIGHT", &DebugManager::HapticLight},
        {"HapticMediumButton", "HAPTIC MEDIUM", &DebugManager::HapticMedium},
        {"HapticStrongButton", "HAPTIC STRONG", &DebugManager::HapticStrong},
        {"FPSButton", "SHOW FPS", &DebugManager::ShowHideFPS},
        {"CloseDebugButton", "CLOSE", &DebugManager::ShowHideDebugPanel},
    };
    float y = 140;
    for (const Entry& e : entries) {
        PushButton(e.name, panel.transform(), Top(y, {760, 96}), e.label, Color(0.25f, 0.28f, 0.4f, 1),
                   Call(w.debug, e.action), 44);
        y += 116;
    }
    Text& fps = Label("FPSInfo", canvas, {{0, 1}, {0, 1}, {30, -60}, {500, 60}, {0, 1}}, "FPS: 0 fps (0.0 ms)", 36);
    fps.alignment = TextAlignment::MiddleLeft;
    fps.gameObject().SetActive(false);
    w.debug.DebugButton = open.gameObject();
    w.debug.DebugPanel = panel.gameObject();
    w.debug.FPSInfo = fps.gameObject();
}
}  // namespace

void BuildScreens(Transform& canvas, const ScreensWiring& w) {
    // Sibling order is draw order: later screens sit on top and take taps first.
    BuildGameScreen(canvas, w);
    BuildCounter(canvas, w);
    BuildCallToAction(canvas, w);
    BuildWinScreen(canvas, w);
    BuildFailScreen(canvas, w);
    BuildGreetings(canvas, w);
    BuildLoading(canvas, w);
    BuildDeveloperPanel(canvas, w);
}
