/*
 * Builds the whole interface in code under one canvas and leaves references to its parts in the
 * managers that ScreensWiring carries. BuildScreens calls one builder per screen, and the order of
 * those calls decides what covers what. A builder makes panels, labels and buttons through
 * ui_factory, stores in a manager whatever that manager needs to reach later, and ties taps to
 * manager methods through Ref handles that are tested before use. The win and fail screens are
 * built complete and then switched off. ClickSounds walks the finished tree, so it has to follow
 * the builders.
 */
#include "content/screens.h"

#include "content/game_assets.h"
#include "content/palette.h"
#include "content/ghost_prefab.h"
#include "content/pause_screen.h"
#include "content/ui_factory.h"
#include "core/collectibles_manager.h"
#include "core/game_manager.h"
#include "core/tags.h"
#include "devtools/debug_manager.h"
#include "field/level_progression_ui.h"
#include "field/racer_shape.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "field/ui_ranking.h"
#include "platform/anim/animator.h"
#include "track/collectible_fx.h"
#include "track/collectible_fx_manager.h"
#include "ui/greeting_popup.h"
#include "devtools/append_levels_loading_buttons.h"
#include "devtools/debug_button_layout.h"
#include "devtools/debug_slider.h"
#include "devtools/fps_display.h"
#include "devtools/screen_shooter.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/slider.h"
#include "racer/debug_variables_so.h"
#include "ui/animator_state_view.h"
#include "ui/on_enable_event.h"
#include "ui/multiplier_callout.h"
#include "ui/screen_reveal.h"
#include "platform/ui/canvas_group.h"
#include "ui/greetings_manager.h"
#include "ui/haptic_manager.h"
#include "ui/quick_boost.h"
#include "ui/settings_manager.h"
#include "ui/shop_item.h"
#include "ui/shop_manager.h"
#include "ui/sound_manager.h"
#include "ui/ui_manager.h"

using namespace ui_factory;

namespace {
// The progress bar's markers are named after the racers they follow.
const char* MarkerShape(const std::string& marker) {
    // The player's marker has no colour in its name and is mapped by hand. Any other name needs at
    // least three characters, because substr(3) throws on a shorter one.
    if (marker == "PlayerProgress") return RacerShape("Blue");
    return RacerShape(marker.substr(3));  // "BotRed" -> "Red"
}

// Anchored to the top centre, y measured down from the top edge.
Anchors Top(float y, Vector2 size, float x = 0) { return {{0.5f, 1}, {0.5f, 1}, {x, -y}, size, {0.5f, 1}}; }
// Anchored to the bottom centre, y measured up from the bottom edge to the element's own bottom.
// Bottom(330, {640, 170}) therefore covers 330 to 500 above the edge.
Anchors Bottom(float y, Vector2 size, float x = 0) { return {{0.5f, 0}, {0.5f, 0}, {x, y}, size, {0.5f, 0}}; }
Anchors Middle(float y, Vector2 size) { return At({0.5f, 0.5f}, {0, y}, size); }

// Built once, on the first call, and shared from then on; it is const, so no caller can alter it
// for the others. The two states simply follow the boolean "Open".
std::shared_ptr<const AnimatorController> SettingsPanelController() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Closed");
        // This state name is also the string BuildSettings gives to AnimatorStateView, so the two
        // must be renamed together. The condition below uses the same word for the parameter,
        // which is a separate thing.
        c->AddState("Open");
        c->AddTransition("Closed", "Open", {AnimatorController::Condition::If("Open")});
        c->AddTransition("Open", "Closed", {AnimatorController::Condition::IfNot("Open")});
        c->Validate();
        return c;
    }();
    return controller;
}

// Turns a method without arguments into a callback for a button or event. It keeps a Ref instead
// of the reference passed in, so a callback that fires after the target is gone does nothing. Any
// return value is dropped.
template <class T, class F>
std::function<void()> Call(T& target, F f) {
    return [r = Ref<T>(&target), f] {
        if (r) (r.Get()->*f)();
    };
}

// The display during a race: level numbers, progress bar with one marker per racer, and the
// restart button. The bar's component sits on the track image, and the filler and markers are its
// children, so moving the track moves them all.
void BuildGameScreen(Transform& canvas, const ScreensWiring& w) {
    GameObject& screen = Container("ScreenGame", canvas, Fill());
    w.ui.ScreenGame = screen;
    // The two numbers flank the bar. It is 560 wide and reaches 280 either side of the centre; a
    // label 160 wide centred at 380 begins at 300, which leaves a gap of 20.
    Text& level = Label("LevelText", screen.transform(), Top(130, {160, 90}, -380), "01", 64);
    Text& next = Label("LevelTextNext", screen.transform(), Top(130, {160, 90}, 380), "02", 64);
    w.ui.UILevelText = level;
    w.ui.UILevelTextNext = next;
    Image& track = Panel("ProgressBar", screen.transform(), Top(150, {560, 40}), Color(0.05f, 0.07f, 0.15f, 0.45f), 20);
    track.raycastTarget = false;
    auto& bar = track.gameObject().AddComponent<LevelProgressionUI>();
    // Stretched over the track and 8 smaller each way, so the track shows as a rim around it: 552
    // by 32 inside 560 by 40.
    Image& filler = Panel("ProgressFiller", track.transform(), {{0, 0}, {1, 1}, {0, 0}, {-8, -8}}, palette::White, 16);
    filler.fillMethod = FillMethod::Horizontal;
    filler.fillAmount = 0;
    filler.raycastTarget = false;
    bar.ProgressionFiller = filler;
    // This list and fields below are paired by index, so a marker must hold the same place in
    // both. A new racer also means changing the loop's count of 6 and the test for the player at
    // index 5.
    const std::pair<const char*, Color> markers[] = {
        {"BotRed", palette::BotRed},       {"BotOrange", palette::BotOrange}, {"BotYellow", palette::BotYellow},
        {"BotPurple", palette::BotPurple}, {"BotGreen", palette::BotGreen},   {"PlayerProgress", palette::PlayerBlue}};
    Ref<RectTransform>* fields[] = {&bar.BotRed,    &bar.BotOrange, &bar.BotYellow,
                                    &bar.BotPurple, &bar.BotGreen,  &bar.PlayerProgress};
    for (int i = 0; i < 6; ++i) {
        const bool player = i == 5;  // drawn last, on top
        // Anchored to the left end of the bar at mid height, so every marker begins at the start
        // of the track. The last argument is half the marker's size: 26 for the player's 52, 19
        // for a bot's 38.
        Image& m = Panel(std::string("Marker_") + markers[i].first, track.transform(),
                         {{0, 0.5f}, {0, 0.5f}, {0, 0}, player ? Vector2(52, 52) : Vector2(38, 38)}, markers[i].second,
                         player ? 26.0f : 19.0f);
        m.raycastTarget = false;
        m.sprite.path = MarkerShape(markers[i].first);
        *fields[i] = m.GetComponent<RectTransform>();
    }
    w.ui.Progression = bar;
    Button& restart = PushButton(names::RestartButton, screen.transform(), {{0, 1}, {0, 1}, {60, -250}, {150, 150}, {0, 1}},
                                 "\u21BA", palette::Soft, Call(w.game, &GameManager::RestartLevel), 90);
    restart.GetComponent<Image>()->color = Color(1, 1, 1, 0.85f);
    w.ui.RestartButton = restart.gameObject();
}

// Pools of flying effects: diamonds and the win bonus, flying to the diamond counter.
void BuildFlyingEffects(Transform& canvas, const ScreensWiring& w, RectTransform& counter) {
    // Eight diamonds are made up front and left inactive, so a pickup needs no new objects. Each
    // counts for 1 and heads for the icon in the counter.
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
    // Created after the diamonds' container, so a bonus is drawn over them. These are larger and
    // slower (Speed 2.2 against 5) and carry a label.
    GameObject& bonuses = Container("BonusEffects", canvas, Fill());
    for (int i = 0; i < 2; ++i) {
        Image& gem = Panel("BonusFX_" + std::to_string(i), bonuses.transform(), At({0, 0}, {0, 0}, {90, 90}),
                           palette::Diamond);
        gem.sprite.path = "diamond";
        gem.raycastTarget = false;
        // A child of the gem, so the amount travels with it and is hidden with it.
        Text& text = Label("BonusText", gem.transform(), At({0.5f, 0.5f}, {0, 90}, {400, 110}), "+0", 86);
        auto& fx = gem.gameObject().AddComponent<CollectibleFX>();
        fx.Target = counter;
        fx.Speed = 2.2f;
        fx.BonusText = text;
        // The win already credited and saved the bonus; its arrival only brings the counter up.
        fx.Event.AddListener([wallet = Ref<CollectiblesManager>(&w.wallet)](int value) {
            // Without the wallet the arrival is dropped entirely, and BonusArrived does not fire
            // either. Otherwise the counter is updated first, so whoever listens to BonusArrived
            // runs after ShowBonusArrived.
            if (!wallet) return;
            wallet->ShowBonusArrived(value);
            CollectibleFXManager::BonusArrived.Invoke(value);
        });
        gem.gameObject().SetActive(false);
    }
    // The manager receives the two containers, not the single effects, so each pool has to stay
    // directly under its own container.
    w.effects.CollectiblesContainer = diamonds;
    w.effects.BonusContainer = bonuses;
}

// The diamond icon here doubles as the landing point of the flying effects, which is why they are
// built last, once it exists. They hang from the canvas and not from the pill, and so are drawn
// over it.
void BuildCounter(Transform& canvas, const ScreensWiring& w) {
    Image& pill = Panel("UICollectibles", canvas, {{1, 1}, {1, 1}, {-50, -230}, {300, 110}, {1, 1}},
                        Color(0.05f, 0.07f, 0.15f, 0.45f), 55);
    pill.raycastTarget = false;
    Image& gem = Panel("DiamondIcon", pill.transform(), {{0, 0.5f}, {0, 0.5f}, {60, 0}, {70, 70}}, palette::Diamond, 12);
    gem.raycastTarget = false;
    gem.sprite.path = "diamond";
    // Stretched across the pill, but 100 narrower and pushed 40 to the right, to leave the left
    // end to the icon.
    Text& count = Label("CollectibleText", pill.transform(), {{0, 0}, {1, 1}, {40, 0}, {-100, 0}}, "0", 64);
    w.wallet.UICollectibleText = count;
    w.ui.UICollectibles = pill.gameObject();
    BuildFlyingEffects(canvas, w, *gem.GetComponent<RectTransform>());
}

// What differs between two upgrade cards. BuildShop reads the first price and the first text for
// the card's opening look, so neither list may be empty; both run from the first level upwards.
struct Upgrade {
    const char* key;
    const char* title;
    std::vector<int> prices;
    std::vector<std::string> texts;
};

// Two upgrade cards come from a table and a third, the quick boost, is made by hand in the last
// column. The panel belongs to the canvas, not to the tap area that starts the level, so
// BuildCallToAction must build it after that area for its buttons to be reached first.
void BuildShop(Transform& canvas, const ScreensWiring& w) {
    // Opaque: nothing of the race shows through the cards.
    Image& shop = Panel("ScreenShop", canvas, Bottom(430, {980, 440}), Color(0.09f, 0.11f, 0.22f, 1), 48);
    Label("ShopTitle", shop.transform(), Top(18, {900, 70}), "UPGRADES", 52);
    auto& manager = shop.gameObject().AddComponent<ShopManager>();
    GameObject& items = Container("ShopItems", shop.transform(), {{0, 0}, {1, 1}, {0, -30}, {-40, -120}});
    manager.ShopItemsContainer = items;
    // The key is more than a label: it becomes the card's ItemPlayerPrefKey as well as part of its
    // object names. Changing the visible title leaves it alone.
    const Upgrade upgrades[] = {
        {"Coins", "BONUS", {5, 25, 70, 150, 300, 500}, {"+10%", "+20%", "+30%", "+40%", "+50%", "+60%"}},
        {"Push", "PUSH", {10, 40, 100, 200, 350, 550}, {"PUSH 1", "PUSH 2", "PUSH 3", "PUSH 4", "PUSH 5", "PUSH 6"}},
    };
    // Cards 290 wide at a pitch of 310 leave 20 between them. Three take 910 of the container's
    // 940, so a fourth column would not fit.
    const float columns[] = {-310, 0, 310};
    for (int i = 0; i < 2; ++i) {
        const Upgrade& u = upgrades[i];
        // Made with no text and no action: the labels are added below, and the tap can only be
        // tied once the ShopItem, which lives on this same button, exists.
        Button& buy = PushButton(std::string("ShopItem_") + u.key, items.transform(),
                                 At({0.5f, 0.5f}, {columns[i], 0}, {290, 290}), "", palette::PlayerBlue, nullptr);
        auto& item = buy.gameObject().AddComponent<ShopItem>();
        item.ItemButton = buy;
        item.ItemPlayerPrefKey = u.key;
        item.LevelsPrices = u.prices;
        item.LevelsTexts = u.texts;
        Label(std::string("ShopTitle_") + u.key, buy.transform(), Top(22, {280, 60}), u.title, 44);
        item.LevelText = Label(std::string("ShopLevel_") + u.key, buy.transform(), Middle(10, {280, 80}), u.texts[0], 56);
        item.OwnedText = Label(std::string("ShopOwned_") + u.key, buy.transform(), Top(76, {280, 44}), "", 30,
                               Color(1, 1, 1, 0.8f));
        Image& gem = Panel("PriceIcon", buy.transform(), Bottom(34, {40, 40}, -60), palette::Diamond, 8);
        gem.sprite.path = "diamond";
        gem.raycastTarget = false;
        item.PriceIcon = gem;
        item.PriceText = Label(std::string("ShopPrice_") + u.key, buy.transform(), Bottom(24, {160, 60}, 30),
                               std::to_string(u.prices[0]), 48);
        buy.onClick.AddListener([r = Ref<ShopItem>(&item)] {
            if (r) r->BuyUpgrade();
        });
        // A card that cannot be bought still takes its tap, so the tap never starts the level.
        buy.takesTapsWhenDisabled = true;
        buy.onDisabledClick.AddListener([r = Ref<ShopItem>(&item)] {
            if (r) r->RefuseTap();
        });
    }
    // Takes the third column, columns[2], which the loop above leaves free. It has one fixed price
    // where the upgrades have a list.
    Button& boost = PushButton("QuickBoost", items.transform(), At({0.5f, 0.5f}, {columns[2], 0}, {290, 290}), "",
                               palette::BotOrange, nullptr);
    auto& quick = boost.gameObject().AddComponent<QuickBoost>();
    quick.ItemButton = boost;
    quick.Price = 15;
    Label("QuickBoostTitle", boost.transform(), Top(22, {280, 60}), "QUICK", 44);
    Label("QuickBoostText", boost.transform(), Middle(10, {280, 80}), "BOOST", 56);
    Image& gem = Panel("PriceIcon", boost.transform(), Bottom(34, {40, 40}, -60), palette::Diamond, 8);
    gem.sprite.path = "diamond";
    gem.raycastTarget = false;
    // Reads quick.Price while building, so the price must be set before this label is made.
    Label("QuickBoostPrice", boost.transform(), Bottom(24, {160, 60}, 30), std::to_string(quick.Price), 48);
    boost.onClick.AddListener([r = Ref<QuickBoost>(&quick)] {
        if (r) r->BuyUpgrade();
    });
    w.ui.ScreenShop = shop.gameObject();
}

// A switch's off look: its own icon greyed out under a red slash, so each switch stays recognisable.
GameObject& OffIcon(const std::string& name, Transform& parent, const std::string& icon) {
    // Both labels fill the same area, and the slash comes second so that it is drawn across the
    // icon. The container is returned so a switch can show or hide the pair as one object.
    GameObject& off = Container(name, parent, Fill());
    Label("Icon", off.transform(), Fill(), icon, 80, Color(0.45f, 0.47f, 0.55f, 1));
    Label("Slash", off.transform(), Fill(), "\u2215", 110, palette::Warn);
    return off;
}

// A tap on the gear goes to SettingsManager, which holds the animator; AnimatorStateView connects
// the animator's "Open" state with the panel. All three components sit on the settings root, not
// on the panel, because the panel itself starts inactive.
void BuildSettings(Transform& canvas, const ScreensWiring& w) {
    GameObject& settings = Container("ScreenSettings", canvas, Fill());
    auto& manager = settings.AddComponent<SettingsManager>();
    auto& anim = settings.AddComponent<Animator>();
    anim.controller = SettingsPanelController();
    manager.Anim = anim;
    // Fills the same corner rectangle as the restart button in BuildGameScreen, so check the other
    // when moving either one.
    PushButton("SettingsButton", settings.transform(), {{0, 1}, {0, 1}, {60, -250}, {150, 150}, {0, 1}}, "\u2699",
               palette::Soft, Call(manager, &SettingsManager::OpenCloseSettings), 90)
        .GetComponent<Image>()
        ->color = Color(1, 1, 1, 0.85f);
    // Its top lies 420 down, 20 below the gear button, which ends at 400. The sound button covers
    // 30 to 160 from the left and the vibration button 345 to 475, which leaves the 185 between
    // them free.
    Image& panel = Panel("SettingsPanel", settings.transform(), {{0, 1}, {0, 1}, {60, -420}, {505, 170}, {0, 1}},
                         Color(0.05f, 0.07f, 0.15f, 0.6f), 40);
    auto& view = settings.AddComponent<AnimatorStateView>();
    view.Anim = anim;
    view.State = "Open";
    view.Target = panel.gameObject();
    panel.gameObject().SetActive(false);

    // The button has no text of its own: its face is the pair of icons below, stacked in the same
    // place and both handed to the manager.
    Button& sound = PushButton("SoundButton", panel.transform(), {{0, 0.5f}, {0, 0.5f}, {95, 0}, {130, 130}}, "",
                               palette::Soft, Call(w.sound, &SoundManager::SwitchSound));
    w.sound.SoundOnIcon = Label("SoundOnIcon", sound.transform(), Fill(), "\u266B", 80, palette::Ink).gameObject();
    w.sound.SoundOffIcon = OffIcon("SoundOffIcon", sound.transform(), "\u266B");
    Button& vibe = PushButton("VibeButton", panel.transform(), {{1, 0.5f}, {1, 0.5f}, {-95, 0}, {130, 130}}, "",
                              palette::Soft, Call(w.haptics, &HapticManager::SwitchVibe));
    w.haptics.VibeOnIcon = Label("VibeOnIcon", vibe.transform(), Fill(), "\u2248", 80, palette::Ink).gameObject();
    w.haptics.VibeOffIcon = OffIcon("VibeOffIcon", vibe.transform(), "\u2248");
    BuildGhostSwitch(panel.transform());
    w.ui.ScreenSettings = settings;
}

// The start screen is one invisible button over the whole canvas. The shop and the settings are
// built after it on purpose: made earlier, they would lie under it, and a tap meant for a card
// would start the level.
void BuildCallToAction(Transform& canvas, const ScreensWiring& w) {
    Image& tapArea = Panel(names::ScreenCTA, canvas, Fill(), palette::Clear);
    tapArea.gameObject().AddComponent<Button>().onClick.AddListener(Call(w.game, &GameManager::StartLevel));
    Label("TapToPlay", tapArea.transform(), Bottom(300, {1000, 120}), "TAP TO PLAY", 96);
    w.ui.ScreenCTA = tapArea.gameObject();

    GameObject& tuto = Container("Tuto", canvas, Fill());
    // Above the track, clear of the rider, outlined so it reads over snow as over sand.
    for (Text* t : {&Label("TutoText", tuto.transform(), Middle(330, {1000, 110}), "HOLD AND DRAG", 84, palette::White),
                    &Label("TutoHint", tuto.transform(), Middle(240, {1000, 80}), "to steer", 60, palette::White)}) {
        t->effect = TextEffect::Outline;
        t->effectColor = Color(0.08f, 0.1f, 0.2f, 0.9f);
        t->effectDistance = {4, -4};
        // The words are drawn over the tap area, so they must let taps through; otherwise touching
        // the text would not start the level.
        t->raycastTarget = false;
    }
    w.ui.Tuto = tuto;

    BuildShop(canvas, w);
    BuildSettings(canvas, w);
}

// A dim layer and a group that fade in together, under a clear root that takes the taps.
struct Revealed {
    // The root is what gets shown or hidden as a whole. A child placed directly under it is
    // visible at once, while one placed under card waits for the fade.
    Image& root;
    Transform& card;
};
// Leaves the root with two children in a fixed order, the dim layer at index 0 and the card at 1.
// BuildWinScreen counts on that order when it slips its title between them.
Revealed RevealedScreen(const std::string& name, Transform& canvas, float delay, float duration) {
    Image& root = Panel(name, canvas, Fill(), palette::Clear);
    auto& reveal = root.gameObject().AddComponent<ScreenReveal>();
    Image& dim = Panel(name + "Dim", root.transform(), Fill(), palette::Dim);
    dim.raycastTarget = false;
    GameObject& card = Container(name + "Card", root.transform(), Fill());
    // Both get the same delay and duration, so they move as one. With the win screen's 1.3 and
    // 0.4, the fade is complete at 1.7.
    for (GameObject* g : {&dim.gameObject(), &card})
        reveal.Steps.push_back({g->AddComponent<CanvasGroup>(), delay, duration});
    return {root, card.transform()};
}

void BuildWinScreen(Transform& canvas, const ScreensWiring& w) {
    // The celebration first (title, callout, confetti, the bonus flying home over everything);
    // the dim, the ranking and the buttons come in once the bonus has nearly arrived.
    Revealed win = RevealedScreen("ScreenWin", canvas, 1.3f, 0.4f);
    Transform& card = win.card;
    Image& dim = win.root;
    // Over the dim but not in the card: shown from the first frame of the win.
    Text& title = Label("WinTitle", dim.transform(), Top(330, {1000, 140}), "LEVEL COMPLETE", 104);
    // New children go to the end, so the title starts above the card. Index 1 puts it between the
    // dim layer and the card, and the callout then takes index 2. The order ends as dim, title,
    // callout, card, with the card drawn over both texts.
    title.transform().SetSiblingIndex(1);
    Text& callout = Label("MultiplierCallout", dim.transform(), Top(470, {1000, 220}), "", 200, palette::BotYellow);
    callout.transform().SetSiblingIndex(2);
    callout.raycastTarget = false;
    auto& news = callout.gameObject().AddComponent<MultiplierCallout>();
    news.Label = callout;
    news.WinColour = palette::BotYellow;
    PushButton(names::NextButton, card, Bottom(330, {640, 170}), "CONTINUE", palette::Go,
               Call(w.game, &GameManager::NextLevel), 76);
    // The ranking of the race, filled in at the goal.
    Image& panel = Panel("RankingPanel", card, Middle(-130, {760, 600}), Color(0.06f, 0.08f, 0.17f, 0.85f), 40);
    // The panel and its heading are siblings in the card, not parent and child, so the ranking
    // needs a reference to each.
    w.ranking.RankingPanel = panel.gameObject();
    Text& rankingTitle = Label("RankingText", card, Middle(240, {760, 80}), "RANKING", 60);
    w.ranking.RankingText = rankingTitle.gameObject();
    // The ranking reorders the rows among their siblings; the grid shows them in that order.
    GameObject& rows = Container("RankingRows", panel.transform(), {{0, 0}, {1, 1}, {0, 0}, {-60, -60}});
    // Six rows of 84 with five gaps of 6 come to 534, inside the 540 left by the 600 panel less
    // its margin. A seventh row would need a taller panel.
    auto& rowLayout = rows.AddComponent<GridLayout>();
    rowLayout.columns = 1;
    rowLayout.cellSize = {700, 84};
    rowLayout.spacing = {0, 6};
    // Paired by index with the names below. The player comes first here, unlike in the progress
    // bar, where it is last; the colour test in the loop relies on index 0.
    Ref<Text>* fields[] = {&w.ranking.PlayerBlue,   &w.ranking.PlayerRed,    &w.ranking.PlayerOrange,
                           &w.ranking.PlayerYellow, &w.ranking.PlayerPurple, &w.ranking.PlayerGreen};
    const char* names[] = {"PlayerBlue", "PlayerRed", "PlayerOrange", "PlayerYellow", "PlayerPurple", "PlayerGreen"};
    for (int i = 0; i < 6; ++i) {
        // The player's row in the player's colour, lightened to read on the dark panel.
        Text& row = Label(names[i], rows.transform(), Top(0, {700, 84}), "", 45,
                          i == 0 ? Color::FromHex(0x8CC0FF) : palette::White);
        row.alignment = TextAlignment::MiddleLeft;
        *fields[i] = row;
    }
    // Switched off separately from the screen, so showing ScreenWin does not by itself bring up
    // the ranking.
    panel.gameObject().SetActive(false);
    rankingTitle.gameObject().SetActive(false);
    // Replay after a win goes through RestartLevelAfterWin, not the plain RestartLevel that the
    // race and the fail screen use.
    Button& again = PushButton("WinTryAgainButton", card, Bottom(150, {440, 120}), "REPLAY", palette::Soft,
                               Call(w.game, &GameManager::RestartLevelAfterWin), 56);
    w.ui.WinTryAgainButton = again.gameObject();
    w.ui.ScreenWin = dim.gameObject();
    dim.gameObject().AddComponent<OnEnableEvent>().OnEnabled.AddListener(Call(w.sound, &SoundManager::PlaySuccess));
    dim.gameObject().SetActive(false);  // hidden from the start, so showing it is what plays the sound
}

// Built like the win screen but quicker: delay 0.2 and duration 0.35 end the fade at 0.55. The
// title is inside the card here, so it fades in with the buttons instead of standing there from
// the start.
void BuildFailScreen(Transform& canvas, const ScreensWiring& w) {
    // A beat on the fall itself before the card comes in.
    Revealed fail = RevealedScreen("ScreenFail", canvas, 0.2f, 0.35f);
    Image& dim = fail.root;
    Label("FailTitle", fail.card, Top(420, {1000, 160}), "LEVEL FAILED", 104);
    PushButton(names::TryAgainButton, fail.card, Bottom(330, {640, 170}), "TRY AGAIN", palette::Go,
               Call(w.game, &GameManager::RestartLevel), 76);
    Button& skip = PushButton("SkipButton", fail.card, Bottom(150, {440, 120}), "SKIP LEVEL", palette::Soft,
                              Call(w.game, &GameManager::SkipLevel), 56);
    w.ui.SkipButton = skip.gameObject();
    w.ui.ScreenFail = dim.gameObject();
    dim.gameObject().AddComponent<OnEnableEvent>().OnEnabled.AddListener(Call(w.sound, &SoundManager::PlayFail));
    // Hidden last, after the sound is attached, so that the first showing counts as an enable and
    // plays it.
    dim.gameObject().SetActive(false);
}

void BuildGreetings(Transform& canvas, const ScreensWiring& w) {
    GameObject& root = Container("Greetings", canvas, Fill());
    GameObject& positive = Container("PositiveGreetings", root.transform(), Fill());
    GameObject& negative = Container("NegativeGreetings", root.transform(), Fill());
    // Makes one popup with its own animator. All of them share one spot, 420 above the centre, and
    // lie on top of each other.
    auto popup = [](GameObject& parent, const std::string& text, Color c) {
        Text& label = Label("Greet_" + text, parent.transform(), Middle(420, {1000, 160}), text, 120, c);
        auto& anim = label.gameObject().AddComponent<Animator>();
        anim.controller = GreetingPopup::Controller();
        anim.drawingOnly = true;  // nothing but the popup reads its state
        auto& g = label.gameObject().AddComponent<GreetingPopup>();
        g.Anim = anim;
        g.Label = Ref<Graphic>(&label);
        // Only the text is disabled, not its object, so the animator and the popup component stay
        // on an active object while nothing is drawn.
        label.SetEnabled(false);
    };
    // The manager is given just the two parents, so a new greeting needs no more than another
    // string in one of these lists.
    for (const char* t : {"GREAT!", "AWESOME!", "PERFECT!"}) popup(positive, t, palette::BotYellow);
    for (const char* t : {"OUCH!", "OOPS!"}) popup(negative, t, palette::Warn);
    w.greetings.PositiveParent = positive;
    w.greetings.NegativeParent = negative;
}

// An opaque sheet over everything built before it. Unlike the win and fail screens it is not
// switched off here. The text lines reach from -145 to 220 around the centre and so stay within
// the band, which spans -150 to 270.
void BuildLoading(Transform& canvas, const ScreensWiring& w) {
    Image& cover = Panel(names::PlayerLoading, canvas, Fill(), Color(0.16f, 0.42f, 0.96f, 1));
    // The level coming up, big, over a soft band; the loading line under it.
    Panel("LoadingBand", cover.transform(), Middle(60, {1080, 420}), Color(1, 1, 1, 0.12f));
    w.ui.LoadingLevelText = Label("LoadingLevel", cover.transform(), Middle(120, {1000, 200}), "LEVEL 01", 150);
    w.ui.LoadingWorldText = Label("LoadingWorld", cover.transform(), Middle(10, {1000, 90}), "", 56, Color(1, 1, 1, 0.9f));
    Label("LoadingText", cover.transform(), Middle(-90, {1000, 110}), "LOADING...", 64, Color(1, 1, 1, 0.8f));
    w.ui.PlayerLoading = cover.gameObject();
}

// The panel is laid out from top to bottom by a running y: buttons, sliders, then the level grid.
// A change in height higher up therefore shifts what is below only if y carries it.
void BuildDeveloperPanel(Transform& canvas, const ScreensWiring& w) {
    Button& open = PushButton("DebugButton", canvas, {{1, 0}, {1, 0}, {-40, 120}, {150, 90}, {1, 0}}, "DEV",
                              Color(0.1f, 0.1f, 0.1f, 0.6f), Call(w.debug, &DebugManager::ShowHideDebugPanel), 44);
    Image& panel = Panel("DebugPanel", canvas, {{0.05f, 0.12f}, {0.95f, 0.88f}, {0, 0}, {0, 0}},
                         Color(0.06f, 0.06f, 0.1f, 1), 30);
    Label("DebugTitle", panel.transform(), Top(30, {900, 80}), "DEVELOPER", 60);
    // Couples a button with the DebugManager method it runs, so a new tool is one more row in the
    // table.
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
    // Buttons in two columns at the top, then a slider per tuning variable, then the level buttons.
    GameObject& list = Container("DebugList", panel.transform(), {{0, 0}, {1, 1}, {0, -40}, {-60, -160}});
    for (size_t i = 0; i < std::size(entries); ++i) {
        const Entry& e = entries[i];
        // Even entries go left and odd ones right, with integer division giving two to a row.
        // Entry 6 lands at y = 20 + 3 * 84 = 272 and ends at 344, above the sliders at 360. An
        // eighth entry would still fit; a ninth would start at 356 and run into them.
        const float x = i % 2 ? 215 : -215, y = 20 + static_cast<float>(i / 2) * 84;
        PushButton(e.name, list.transform(), Top(y, {410, 72}, x), e.label, Color(0.25f, 0.28f, 0.4f, 1),
                   Call(w.debug, e.action), 30);
    }
    float y = 360;
    // One row per tunable, 52 high at a pitch of 54. Adding a tunable needs no change here, but it
    // pushes the level grid down by another 54.
    for (const Tunable& tunable : DebugVariablesSO::Tunables) {
        const char* key = tunable.key;
        GameObject& row = Container(std::string("Slider_") + key, list.transform(), Top(y, {880, 52}));
        Text& name = Label("Name", row.transform(), {{0, 0}, {0.45f, 1}, {0, 0}, {0, 0}}, key, 28);
        name.alignment = TextAlignment::MiddleLeft;
        Text& value = Label("Value", row.transform(), {{0.85f, 0}, {1, 1}, {0, 0}, {0, 0}}, "0.00", 30);
        Image& groove = Panel("Track", row.transform(), {{0.47f, 0.3f}, {0.83f, 0.7f}, {0, 0}, {0, 0}},
                              Color(1, 1, 1, 0.25f), 10);
        Image& handle = Panel("Handle", groove.transform(), {{0, 0.5f}, {0, 0.5f}, {0, 0}, {34, 34}}, palette::White, 17);
        auto& slider = groove.gameObject().AddComponent<Slider>();
        slider.minValue = tunable.min;
        slider.maxValue = tunable.max;
        slider.trackRect = groove.GetComponent<RectTransform>();
        slider.handleRect = handle.GetComponent<RectTransform>();
        auto& bound = row.AddComponent<DebugSlider>();
        // Copied from the manager while building, so DebugManager must already have its variables
        // when BuildScreens is called.
        bound.SODebugVariables = w.debug.SODebugVariables;
        bound.Value = value;
        bound.Slide = slider;
        bound.DebugVariableName = key;
        // Connected last, once the row knows its variables, label, slider and key, so no change of
        // value reaches it half set up.
        slider.onValueChanged.AddListener([r = Ref<DebugSlider>(&bound)](float v) {
            if (r) r->UpdateValue(v);
        });
        y += 54;
    }
    // Five a row, so the whole campaign's buttons fit under the sliders.
    GameObject& grid = Container("LevelButtonGrid", list.transform(), Top(y + 10, {880, 240}));
    auto& layout = grid.AddComponent<GridLayout>();
    // Five columns of 168 with four gaps of 10 fill the 880 exactly. The height of 240 holds four
    // rows (4 * 52 + 3 * 8 = 232), which makes twenty buttons.
    layout.columns = 5;
    layout.cellSize = {168, 52};
    layout.spacing = {10, 8};
    // The holder has no rect, so the grid lays out only the buttons that follow it.
    GameObject& levels = GameObject::Create("LevelButtons", &grid.transform());
    auto& append = levels.AddComponent<AppendLevelsLoadingButtons>();
    // A function stands in for a prefab: each call makes a fresh holder with its button inside. It
    // captures nothing, so it can still be called after this builder has returned. The caller gets
    // the holder, while DebugButtonLayout sits on the inner button.
    append.ButtonPrefab = [](Transform* parent) -> GameObject& {
        GameObject& holder = Container("LevelButton", *parent, Top(0, {168, 52}));
        Button& b = PushButton("LoadLevel", holder.transform(), Fill(), "LOAD LEVEL", Color(0.2f, 0.45f, 0.3f, 1), nullptr,
                               22);
        auto& layout = b.gameObject().AddComponent<DebugButtonLayout>();
        b.onClick.AddListener([r = Ref<DebugButtonLayout>(&layout)] {
            if (r) r->LoadLevel();
        });
        return holder;
    };
    // Placed on the canvas and not in the panel, so the reading can stay up while the panel is
    // closed.
    Text& fps = Label("FPSInfo", canvas, {{0, 1}, {0, 1}, {30, -60}, {500, 60}, {0, 1}}, "FPS: 0 fps (0.0 ms)", 36);
    fps.alignment = TextAlignment::MiddleLeft;
    fps.gameObject().AddComponent<FPSDisplay>().textui = fps;
    fps.gameObject().SetActive(false);
    w.debug.DebugButton = open.gameObject();
    w.debug.DebugPanel = panel.gameObject();
    w.debug.FPSInfo = fps.gameObject();
}
}  // namespace

// Every button clicks audibly.
void ClickSounds(Transform& canvas, const ScreensWiring& w) {
    // The list is taken once, so a button has to exist by now to be included. Passing true brings
    // in inactive objects as well; without it the win and fail buttons, whose screens are already
    // switched off, would be left out.
    std::vector<Button*> buttons;
    canvas.gameObject().GetComponentsInChildren(buttons, true);
    for (Button* b : buttons)
        b->onClick.AddListener([s = Ref<SoundManager>(&w.sound)] {
            if (s) s->PlayPop();
        });
}

// Call it once the managers exist. The wiring is used only during the call: the callbacks keep
// Refs to single managers, never w itself, so it may be a temporary.
void BuildScreens(Transform& canvas, const ScreensWiring& w) {
    // Sibling order is draw order: later screens sit on top and take taps first.
    BuildGameScreen(canvas, w);
    // Also builds the shop and the settings, which places them over the start tap area but under
    // the win and fail screens.
    BuildCallToAction(canvas, w);
    BuildWinScreen(canvas, w);
    BuildFailScreen(canvas, w);
    // The counter and what flies into it stay above the win and fail screens.
    BuildCounter(canvas, w);
    BuildGreetings(canvas, w);
    BuildLoading(canvas, w);
    BuildPauseScreen(canvas);
    // Following the loading cover, the pause screen and this panel are drawn above it.
    BuildDeveloperPanel(canvas, w);
    ClickSounds(canvas, w);
    GameObject::Create("ScreenShooter", &canvas).AddComponent<ScreenShooter>();
}
