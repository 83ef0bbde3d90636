/*
 * Prepares a headless game for each test and gives helpers to boot it, look at it and tap it.
 * SetUp resets the engine first, then installs the recording services, loads the assets and hands
 * over the scene list; nothing runs until a test calls Boot. Taps are written into the shared
 * input state and take effect through engine frames, so they need a booted scene.
 */
#pragma once
// The real bootstrap scene and level scenes, headless, with recording services.
#include <string>

#include "content/game_assets.h"
#include "content/game_scenes.h"
#include "core/game_manager.h"
#include "platform/engine/input.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "platform/services/player_prefs.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_haptics.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::Install(nullptr);
        // The raw pointer is taken before the move, because the unique_ptr is null afterwards. The
        // installed service owns the recorder; the fixture only looks at it.
        auto a = std::make_unique<RecordingAnalytics>();
        analytics = a.get();
        Analytics::Install(std::move(a));
        auto h = std::make_unique<RecordingHaptics>();
        haptics = h.get();
        Haptics::Install(std::move(h));
        GameAssets::Load(std::string(DOWNROLL_SOURCE_DIR) + "/assets");
        Input::State() = InputState{};
        Engine::Get().SetSceneList(GameScenes());
        InstallGameSystems();
    }

    // Boots the game at a scene (0: the bootstrap scene) and lets it settle.
    void Boot(int scene = 0, int frames = 3) {
        Engine::Get().Boot(scene);
        Frames(frames);
    }
    static GameManager& Game() { return *GameManager::Instance; }
    static GameState State() { return GameManager::Instance->GetCurrentGameState(); }
    // False both for an object that is missing and for one that is hidden by itself or by a
    // parent.
    static bool Visible(const std::string& name) {
        GameObject* g = GameObject::Find(name);
        return g && g->ActiveInHierarchy();
    }
    // A player's tap at the centre of the named object, through the input dispatcher.
    static void Tap(const std::string& name) {
        // A failed ASSERT leaves only this helper, and the calling test goes on. The press and the
        // release get a frame each, with EndFrame called by hand after both.
        GameObject* g = GameObject::Find(name);
        ASSERT_NE(g, nullptr) << name << " is not shown";
        auto& in = Input::State();
        in.pointerPosition = g->GetComponent<RectTransform>()->ScreenCenter();
        in.pointerHeld = in.pointerPressedThisFrame = true;
        Engine::Get().Frame(1.0f / 60);
        Input::EndFrame();
        in.pointerHeld = false;
        in.pointerReleasedThisFrame = true;
        Engine::Get().Frame(1.0f / 60);
        Input::EndFrame();
    }

    RecordingAnalytics* analytics = nullptr;
    RecordingHaptics* haptics = nullptr;
};
