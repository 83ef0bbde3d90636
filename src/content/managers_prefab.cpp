/*
 * Builds the tree of long-lived objects each time the returned function is called, then joins them
 * with references and listeners. The level loader and the game manager come first and are linked
 * both ways: the game holds the loader, and the loader's event reports level numbers back. The
 * managers that the screens need follow, since BuildScreens takes references to them. The input
 * objects are added last, and the root goes back to the caller.
 */
#include "content/managers_prefab.h"

#include "content/game_assets.h"
#include "content/level_file_watcher.h"
#include "content/ui_factory.h"
#include "platform/engine/application.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "content/screens.h"
#include "core/collectibles_manager.h"
#include "core/dont_destroy_on_load.h"
#include "core/event_system_guard.h"
#include "core/game_manager.h"
#include "core/levels_manager.h"
#include "devtools/debug_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "track/collectible_fx_manager.h"
#include "field/ui_ranking.h"
#include "ui/greetings_manager.h"
#include "platform/audio/audio_source.h"
#include "ui/haptic_manager.h"
#include "ui/haptic_presets.h"
#include "ui/sound_manager.h"
#include "ui/ui_manager.h"

namespace {
// The six effects, each on its own source, with the clips from assets/sounds/.
void BuildSounds(SoundManager& sound) {
    // Each row pairs a name with the address of the SoundManager field to fill, so the loop can
    // write through the pointer. The name serves twice: "pop" gives the object Sound_pop and is
    // also the key its clip is looked up by.
    const std::pair<const char*, Ref<AudioSource>*> sources[] = {
        {"repeat", &sound.SoundRepeat}, {"success", &sound.Success},         {"fail", &sound.Fail},
        {"collect", &sound.Collect},    {"firecracker", &sound.FireCracker}, {"pop", &sound.Pop}};
    for (auto& [name, slot] : sources) {
        auto& source = GameObject::Create(std::string("Sound_") + name, &sound.transform()).AddComponent<AudioSource>();
        source.clip = GameAssets::Get().Sound(name);
        *slot = source;
    }
    // The bricks count up with a repeating tick while the winner rolls through them.
    GameManager::MultiplierSet.AddListener([s = Ref<SoundManager>(&sound)](int) {
        // MultiplierSet belongs to the class, not to one GameManager, and nothing here removes the
        // listener again. The Ref is therefore tested on every call, and the tick is skipped once
        // it is empty.
        if (s) s->PlayRepeat();
    });
}
}  // namespace

Prefab ManagersPrefab() {
    return [](Transform* parent) -> GameObject& {
        GameObject& root = GameObject::Create("Managers", parent);
        root.AddComponent<DontDestroyOnLoad>();

        auto& levels = GameObject::Create("LevelsManager", &root.transform()).AddComponent<LevelsManager>();
        levels.LoopScenesOffset = managers_settings::LoopScenesOffset;
        auto& game = GameObject::Create("GameManager", &root.transform()).AddComponent<GameManager>();
        game.FailAmountForSkipButton = managers_settings::FailAmountForSkipButton;
        game.LevelManager = Ref<LevelsManagerParent>(&levels);
        // The Ref is captured and tested, rather than a bare reference, so the event does nothing
        // if the game manager is gone.
        levels.OnLevelLoaded.AddListener([g = Ref<GameManager>(&game)](int level) {
            if (g) g->LevelLoaded(level);
        });
        auto& wallet = GameObject::Create("CollectiblesManager", &root.transform()).AddComponent<CollectiblesManager>();
        GameObject::Create("HapticPresets", &root.transform()).AddComponent<HapticPresets>();
        auto& effects = GameObject::Create("CollectibleFXManager", &root.transform()).AddComponent<CollectibleFXManager>();
        auto& debug = GameObject::Create("DebugManager", &root.transform()).AddComponent<DebugManager>();
        debug.SODebugVariables = GameAssets::Get().Tuning();

        auto& sound = GameObject::Create("SoundManager", &root.transform()).AddComponent<SoundManager>();
        BuildSounds(sound);
        auto& haptics = GameObject::Create("HapticManager", &root.transform()).AddComponent<HapticManager>();

        GameObject& canvasObject = GameObject::Create("UI", &root.transform());
        canvasObject.AddComponent<Canvas>();
        auto& ui = canvasObject.AddComponent<UIManager>();
        auto& ranking = canvasObject.AddComponent<UIRanking>();
        auto& greetings = canvasObject.AddComponent<GreetingsManager>();
        // The braced list is matched by position, so its order matters. All nine objects must
        // exist by now, which is why this call follows their creation.
        BuildScreens(canvasObject.transform(), {ui, game, wallet, debug, ranking, greetings, effects, sound, haptics});
        // Other builds get neither the watcher nor its error box.
        if (Application::isDevelopmentBuild() || Application::isEditor()) {
            auto& watcher = GameObject::Create("LevelFileWatcher", &root.transform()).AddComponent<LevelFileWatcher>();
            // Below the level texts, the counter and the restart button, on a dark band so it reads over any world.
            Image& box = ui_factory::Panel("LevelFileErrorBox", canvasObject.transform(),
                                           {{0, 1}, {1, 1}, {0, -420}, {-40, 130}, {0.5f, 1}},
                                           Color(0.05f, 0.05f, 0.08f, 0.85f), 16);
            // The text starts empty and fills the box. It is the box's child, so switching the box
            // off hides it too.
            Text& error = ui_factory::Label("LevelFileError", box.transform(), ui_factory::Fill(), "", 30,
                                            Color(1, 0.45f, 0.4f, 1));
            watcher.ErrorText = error;
            watcher.ErrorBox = box.gameObject();
        }

        GameObject& events = GameObject::Create("EventSystem", &root.transform());
        events.AddComponent<EventSystem>();
        events.AddComponent<EventSystemGuard>();
        return root;
    };
}
