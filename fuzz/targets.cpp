#include "targets.h"

#include "app/lib/game_session.h"
#include "app/lib/replay.h"
#include "app/lib/script.h"
#include "app/lib/version.h"
#include "content/game_assets.h"
#include "content/game_scenes.h"
#include "content/level_data.h"
#include "field/ghost_run.h"
#include "platform/engine/engine.h"
#include "platform/services/player_prefs.h"

#ifndef DOWNROLL_SOURCE_DIR
#define DOWNROLL_SOURCE_DIR "."
#endif

namespace {
std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Builds the level as its scene would and plays a few frames, as the game does when it loads.
void BuildAndRun(const LevelData& level) {
    static bool loaded = false;
    if (!loaded) {
        GameAssets::Load(FuzzAssetsDir());
        loaded = true;
    }
    PrepareMemorySession();
    GameAssets::Get().levels = {level};
    Engine& e = Engine::Get();
    e.SetSceneList(GameScenes());
    InstallGameSystems();
    e.Boot(1);
    for (int i = 0; i < 5; ++i) e.Frame(1.0f / 60);
    Engine::Reset();
}
}  // namespace

std::string FuzzAssetsDir() { return std::string(DOWNROLL_SOURCE_DIR) + "/assets"; }

void FuzzLevel(const std::uint8_t* data, std::size_t size) {
    LevelData level;
    try {
        level = ParseLevel(Text(data, size), "fuzz.json");
    } catch (const LevelError&) {
        return;
    }
    BuildAndRun(level);
}

void FuzzScript(const std::uint8_t* data, std::size_t size) {
    try {
        Script::Parse(Text(data, size), "fuzz.json");
    } catch (const ScriptError&) {
    }
}

void FuzzTuning(const std::uint8_t* data, std::size_t size) {
    DebugVariablesSO tuning;
    try {
        ParseTuningDefaults(Text(data, size), "tuning.json", tuning);
    } catch (const AssetError&) {
    }
}

void FuzzCampaign(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> files;
    try {
        files = ParseCampaign(Text(data, size), "campaign.json");
    } catch (const AssetError&) {
        return;
    }
    for (const std::string& file : files) {
        try {
            LoadLevel(FuzzAssetsDir() + "/levels/" + file);
        } catch (const LevelError&) {
        }
    }
}

void FuzzReplay(const std::uint8_t* data, std::size_t size) {
    try {
        Replay::Parse(Text(data, size), "fuzz.json", GameVersion());
    } catch (const ReplayError&) {
    }
}

void FuzzGhost(const std::uint8_t* data, std::size_t size) {
    try {
        // Level 2 is the one the seed file was recorded on; the reader refuses any other.
        const GhostRun run = GhostRun::Parse(Text(data, size), 2);
        // A race samples the kept run every frame, before the start and after the end too.
        for (double t : {-1.0, 0.0, run.seconds / 2, run.seconds, run.seconds + 60}) (void)run.At(t);
    } catch (const std::runtime_error&) {
    }
}
