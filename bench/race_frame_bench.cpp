// What a race costs: one frame of game logic plus physics in a six-racer level mid-race,
// and a whole level played headless as a multiple of real time.
//
// The frame: the real game content (as the game tests boot it, with memory saves and
// recording services), level 2, the autopilot steering the player as in the autoplay runs.
// Timing starts three seconds after the start and covers twenty seconds of race; only
// Engine::Frame(1/60) is timed, the autopilot's input before it is not. Five frames in six
// run one physics step, the sixth none, so the median is a frame with a step.
//
// The level: the game binary beside this one, --headless --autoplay --levels 2-2, its
// report's "speedup" (game seconds played over wall seconds of the whole run, start-up and
// the closing seconds after the win included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/lib/autopilot.h"
#include "app/lib/game_session.h"
#include "content/game_assets.h"
#include "content/game_scenes.h"
#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/services/player_prefs.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr float FrameTime = 1.0f / 60;
constexpr int RaceLevel = 2;

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

class Race {
public:
    explicit Race(int level) {
        PrepareMemorySession();
        GameAssets::Load(DefaultAssetsDir().string());
        UseReferenceScreen();
        Engine::Get().SetSceneList(GameScenes());
        InstallGameSystems();
        PlayerPrefs::SetInt("Level", level);
        Engine::Get().Boot(0);
    }
    ~Race() { Engine::Reset(); }

    static bool Racing() { return GameManager::Instance && GameManager::Instance->GetCurrentGameState() == GameState::Play; }
    // Plays until the race is on and then for `seconds` of it; false if it never started.
    bool Into(float seconds) {
        for (int i = 0; i < 60 * 20 && !Racing(); ++i) Frame();
        for (int i = 0; i < static_cast<int>(seconds * 60) && Racing(); ++i) Frame();
        return Racing();
    }
    void Frame() {
        pilot.BeforeFrame();
        Engine::Get().Frame(FrameTime);
        Input::EndFrame();
    }

    Autopilot pilot;
};

void BM_RaceFrame(benchmark::State& state) {
    Race race(RaceLevel);
    if (!race.Into(3)) {
        state.SkipWithError("the race did not start");
        return;
    }
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        race.pilot.BeforeFrame();
        const Clock::time_point start = Clock::now();
        Engine::Get().Frame(FrameTime);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        Input::EndFrame();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    if (!Race::Racing()) state.SkipWithError("the race ended inside the timed frames");
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p90_us"] = Percentile(micros, 0.9);
    state.counters["max_us"] = Percentile(micros, 1.0);
}
BENCHMARK(BM_RaceFrame)->UseManualTime()->Iterations(20 * 60)->Unit(benchmark::kMicrosecond);

void BM_LevelHeadless(benchmark::State& state) {
    const std::filesystem::path game = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "downroll";
    if (!std::filesystem::exists(game)) {
        state.SkipWithError("no game binary beside the benchmarks");
        return;
    }
    char pattern[] = "/tmp/downroll-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    const std::filesystem::path report = folder / "report.json";
    std::string command = "'";
    command.append(game.string()).append("' --headless --autoplay --levels ").append(std::to_string(RaceLevel));
    command.append("-").append(std::to_string(RaceLevel)).append(" --data-dir '").append((folder / "data").string());
    command.append("' --report '").append(report.string()).append("' > /dev/null");
    std::vector<double> speedups;
    for (auto _ : state) {
        std::filesystem::remove_all(folder / "data");
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the level was not decided");
            break;
        }
        std::ifstream in(report);
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.contains("speedup") || j["levels"].empty() || j["levels"][0]["result"] != "win") {
            state.SkipWithError("the level was not won");
            break;
        }
        speedups.push_back(j["speedup"].get<double>());
    }
    std::filesystem::remove_all(folder);
    state.counters["x_real_time"] = Percentile(speedups, 0.5);
}
BENCHMARK(BM_LevelHeadless)->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace
