/*
 * Sets a game session up and takes it down around the frame loop. PrepareSession loads and checks
 * the assets, installs saved entries, analytics and vibration over the data folder, sets the
 * process-wide state the scenes run under, and only then boots. PrepareMemorySession resets much
 * of the same state for play kept in memory, and EndSession takes the services out again. This
 * state is global, so a process holds one session at a time.
 */
#include "app/lib/game_session.h"

#include <stdexcept>
#include <string>

#include "content/game_assets.h"
#include "devtools/screen_shooter.h"
#include "field/ghost.h"
#include "platform/audio/audio_backend.h"
#include "platform/render/render_backend.h"
#include "content/game_scenes.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/services/analytics.h"
#include "platform/services/data_folder.h"
#include "platform/services/haptics.h"
#include "platform/services/jsonl_analytics.h"
#include "platform/services/no_haptics.h"
#include "platform/services/player_prefs.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_haptics.h"
#include "platform/services/sqlite_prefs_store.h"

#ifndef DOWNROLL_SOURCE_DIR
#define DOWNROLL_SOURCE_DIR "."
#endif

// The environment variable wins and is returned unchecked, so a wrong path shows up only when the
// assets are loaded from it.
std::filesystem::path DefaultAssetsDir() {
    if (const char* env = std::getenv("DOWNROLL_ASSETS")) return env;
    // Installed: <prefix>/bin/downroll reads <prefix>/share/downroll, wherever the prefix is.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "downroll";
        // The levels folder has to be there as well: /usr/bin/downroll gives /usr/share/downroll
        // only when /usr/share/downroll/levels exists, and otherwise falls through to the source
        // tree.
        if (std::filesystem::is_directory(installed / "levels", ec)) return installed;
    }
    // A build tree plays from the source tree's assets.
    return std::filesystem::path(DOWNROLL_SOURCE_DIR) / "assets";
}

void UseReferenceScreen() {
    auto& in = Input::State();
    in.screenWidth = 1080;
    in.screenHeight = 1920;
}

void PrepareMemorySession() {
    Engine::Reset();
    Application::ResetForTests();
    Random::InitState(1);
    Log::SetEcho(false);
    PlayerPrefs::Install(nullptr);
    Analytics::Install(std::make_unique<RecordingAnalytics>());
    Haptics::Install(std::make_unique<RecordingHaptics>());
    // This replaces the whole input state, screen size included, so UseReferenceScreen has to be
    // called after it to last.
    Input::State() = InputState{};
    Engine::Get().framesDrawn = false;
}

void EndSession() {
    // Nothing may draw, sound or rumble once its device is gone; the store goes last.
    RenderBackend::Install(nullptr);
    AudioBackend::Install(nullptr);
    Haptics::Install(nullptr);
    Analytics::Install(nullptr);
    PlayerPrefs::Install(nullptr);
}

SessionSetup PrepareSession(const Options& o, const std::function<void(const std::filesystem::path&)>& beforeBoot) {
    SessionSetup s;
    // Authored files and the start level are checked before anything is opened or written.
    GameAssets::Load(o.assetsDir.empty() ? DefaultAssetsDir().string() : o.assetsDir);
    const int levelCount = static_cast<int>(GameAssets::Get().levels.size());
    if (o.level && (*o.level < 1 || *o.level > levelCount))
        throw BadStartLevel("expected a level from 1 to " + std::to_string(levelCount) + ", got " +
                            std::to_string(*o.level));
    s.dataDir = o.dataDir.empty() ? DataFolder::Default() : std::filesystem::path(o.dataDir);
    DataFolder::Ensure(s.dataDir);
    PlayerPrefs::Install(std::make_unique<SqlitePrefsStore>(s.dataDir));  // keeps <data>/prefs.db
    Analytics::Install(std::make_unique<JsonlAnalytics>(s.dataDir));      // appends to <data>/analytics.jsonl
    Haptics::Install(std::make_unique<NoHaptics>());
    if (beforeBoot) beforeBoot(s.dataDir);

    // The build flags, the seed and the ghost folder are set before Boot so that the first scene
    // already runs under them. o.seed is used as it stands; a seed taken from the clock must be in
    // it before this call.
    Application::SetDevelopmentBuild(o.dev || o.editor);
    Application::SetEditor(o.editor);
    Random::InitState(o.seed);
    Ghost::Folder = s.dataDir / "ghosts";
    // The editor's screenshot key writes into the data folder.
    ScreenShooter::Capture = [dir = s.dataDir / "screenshots"](const std::string& name) {
        // A folder that cannot be made is not reported here; the save below then fails and logs
        // the warning.
        std::error_code ignored;
        std::filesystem::create_directories(dir, ignored);
        if (!RenderBackend::Get().SaveScreenshot((dir / name).string()))
            Log::Warning("screenshot " + (dir / name).string() + " could not be written");
    };
    Engine& e = Engine::Get();
    e.SetSceneList(GameScenes());
    InstallGameSystems();
    e.Boot(o.level.value_or(0));
    return s;
}
