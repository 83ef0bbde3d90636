/*
 * Plays a range of levels unattended in frames of fixed game time and reports how each one ended.
 * Every pass of the loop sets the input, runs one engine frame and then looks at the game state. A
 * level goes from racing to decided to a short wait, after which its result is stored and the next
 * level is asked for by pressing a button. Event listeners write the ranking and the bonus into
 * local variables that the loop reads. The trace and the recording are closed after the engine
 * quits, and the totals and the exit code come last.
 */
#include "app/lib/autoplay_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/lib/autopilot.h"
#include "app/lib/game_session.h"
#include "app/lib/replay_recorder.h"
#include "app/lib/screenshot_taker.h"
#include "app/lib/trace_writer.h"
#include "content/game_assets.h"
#include "core/collectibles_manager.h"
#include "core/game_manager.h"
#include "core/tags.h"
#include "field/ui_ranking.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/temporary_folder.h"
#include "platform/engine/time.h"
#include "platform/services/player_prefs.h"
#include "platform/ui/rect_transform.h"
#include "track/collectible_fx_manager.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {
// Game time advances by this much per frame however long the frame really took, so a run can go
// faster than real time.
constexpr float FrameTime = 1.0f / 60.0f;
// After a win the bonus flies to the counter: the win has already credited and saved it, so the
// wait only lets a trace show the whole flight. The next level starts after the whole wait, as it
// always has (its race follows on from the frames before it); after the last level the run ends
// as soon as the bonus has arrived.
constexpr float SettleSeconds = 2.5f;

// Most fields are set when the race starts or is decided; the bonus is added only after the wait
// that follows. An empty place or lead becomes null in the report.
struct LevelResult {
    int level = 0, scene = 0;
    std::string result;
    std::optional<int> place;
    double gameSeconds = 0, wallSeconds = 0;
    int diamonds = 0, bonus = 0;
    // How far the player led the best rival as it crossed the goal (negative: behind it).
    std::optional<float> lead;
};

// The place is the position of the first row ending in "YOU", counted from 1: a match in the third
// row gives 3. The size check comes first because size() - 3 would wrap round on a shorter row.
std::optional<int> PlaceOf(const std::vector<std::string>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].size() >= 3 && rows[i].compare(rows[i].size() - 3, 3, "YOU") == 0) return static_cast<int>(i) + 1;
    return std::nullopt;
}

}  // namespace

// Returns 0 when every level asked for was won or lost, 2 when the report or the trace could not
// be written, and 1 for a timeout, an early quit, or a screenshot or recording that failed.
int RunAutoplay(const Options& given) {
    Options o = given;
    const auto [first, last] = o.levels.value_or(std::pair{1, 1});
    // Declared out here so that the folder object lasts for the whole run, since o.dataDir points
    // at it.
    std::optional<TemporaryFolder> fresh;
    if (o.dataDir.empty()) {
        // A fresh data folder, so the run starts from a first run's state.
        fresh.emplace("downroll-autoplay");
        o.dataDir = fresh->Path().string();
    }
    UseReferenceScreen();
    auto& in = Input::State();
    std::unique_ptr<ScreenshotTaker> shot;
    if (!o.screenshot.empty()) shot = std::make_unique<ScreenshotTaker>(o);
    std::unique_ptr<ReplayRecorder> recorder;
    if (!o.record.empty()) recorder = std::make_unique<ReplayRecorder>(o.record, o);
    PrepareSession(o, [&](const std::filesystem::path& dir) {
        if (recorder) recorder->BeforeBoot(dir);
    });
    PlayerPrefs::SetInt("Level", first);
    // The runner writes this entry itself, not the game, so the recorder has to be told of it; the
    // same goes for each later change of level.
    if (recorder) recorder->AfterBoot({{"Level", first}});
    std::unique_ptr<TraceWriter> trace;
    if (!o.trace.empty()) trace = std::make_unique<TraceWriter>(o.trace);

    std::optional<std::vector<std::string>> rows;
    // The three listeners capture locals by reference, so they must be removed before this
    // function returns.
    const int rankingListener = UIRanking::RankingShown.AddListener([&](const std::vector<std::string>& r) { rows = r; });
    int bonus = 0;
    bool bonusFlying = false;
    const int bonusListener = CollectibleFXManager::BonusStarted.AddListener([&](int v) {
        bonus = v;
        bonusFlying = true;
    });
    const int arrivalListener = CollectibleFXManager::BonusArrived.AddListener([&](int) { bonusFlying = false; });

    Autopilot pilot;
    pilot.tapsContinue = false;
    pilot.steers = !o.noSteer;
    Engine& e = Engine::Get();
    e.framesDrawn = shot != nullptr;  // without a screenshot no frame is ever drawn
    std::vector<LevelResult> results;
    int level = first;
    bool playing = false;
    // A negative settleUntil means no wait is running; otherwise it is the game time at which the
    // wait ends.
    double playStart = 0, settleUntil = -1;
    Clock::time_point wallStart = Clock::now();
    const Clock::time_point runStart = Clock::now();
    int releaseTap = 0;
    LevelResult current;
    std::vector<Ref<GameObject>> wheels;
    // Freezes the result at the moment the level is decided. The bonus is left to report, because
    // it may still change during the wait.
    auto finish = [&](const std::string& result) {
        current.result = result;
        current.gameSeconds = Time::timeAsDouble() - playStart;
        current.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
        current.diamonds = CollectiblesManager::Instance->GetLevelScore();
        // Without a ranking shown during this level, as can happen on a timeout, there is no
        // place.
        current.place = rows ? PlaceOf(*rows) : std::nullopt;
        playing = false;
    };
    auto report = [&] {
        current.bonus = bonus;
        results.push_back(current);
        std::printf("level %d (scene %d): %s, place %s, %.1f s, %d diamonds, bonus %d\n", current.level, current.scene,
                    current.result.c_str(), current.place ? std::to_string(*current.place).c_str() : "-",
                    current.gameSeconds, current.diamonds, current.bonus);
        std::fflush(stdout);
    };
    for (;;) {
        // The button press below is made after the input frame has ended, so the press and this
        // release both reach the next engine frame. The pilot sits that pass out and cannot change
        // the pointer meanwhile.
        if (releaseTap > 0 && --releaseTap == 0) {
            in.pointerHeld = false;
            in.pointerReleasedThisFrame = true;
        } else if (releaseTap == 0) {
            pilot.BeforeFrame();
        }
        // Captured once the input for the frame is complete and before the engine uses it.
        if (recorder) recorder->Capture(FrameTime);
        e.Frame(FrameTime);
        Input::EndFrame();
        if (trace) trace->AfterFrame();
        if (shot) shot->AfterFrame();
        const GameState state = GameManager::Instance ? GameManager::Instance->GetCurrentGameState() : GameState::Idle;
        // The settleUntil test keeps a level that has just been decided from being started again
        // while its wait runs.
        if (!playing && settleUntil < 0 && state == GameState::Play) {
            playing = true;
            playStart = Time::timeAsDouble();
            wallStart = Clock::now();
            current = LevelResult{};
            current.level = level;
            current.scene = SceneManager::GetActiveScene().buildIndex;
            // The ranking and the bonus are cleared here so that those of the level before are not
            // counted for this one.
            rows.reset();
            bonus = 0;
            bonusFlying = false;
            wheels.clear();
            for (const char* name : RacerWheelNames)
                if (GameObject* w = GameObject::Find(name)) wheels.emplace_back(w);
        }
        // Measured once, in the first frame that finds the player at or past the goal. It must
        // come before the win check: finish clears playing, and a win seen in that same frame
        // would leave the lead empty.
        if (playing && !current.lead && wheels.size() > 1 && wheels[0]) {
            // Wheels are looked up once a level; the first is the player's.
            const auto& levels = GameAssets::Get().levels;
            // Scenes count from 1 here and the levels from 0, so scene 2 reads levels[1]. Outside
            // the list the goal is put out of reach and no lead is measured.
            const float goal = current.scene >= 1 && current.scene <= static_cast<int>(levels.size())
                                   ? levels[static_cast<size_t>(current.scene - 1)].goal
                                   : 1e9f;
            const float x = wheels[0]->transform().Position().x;
            if (x >= goal) {
                float best = -1e9f;
                for (size_t k = 1; k < wheels.size(); ++k)
                    if (wheels[k]) best = std::max(best, wheels[k]->transform().Position().x);
                current.lead = x - best;
            }
        }
        if (playing) {
            const auto& levels = GameAssets::Get().levels;
            const float limit = current.scene >= 1 && current.scene <= static_cast<int>(levels.size())
                                    ? levels[static_cast<size_t>(current.scene - 1)].timeLimit
                                    : 120.0f;
            // A win or a fail is looked at before the time limit, so a race decided in the very
            // frame that passes the limit is not a timeout.
            if (state == GameState::Win) {
                finish("win");
                settleUntil = Time::timeAsDouble() + SettleSeconds;
            } else if (state == GameState::Fail) {
                finish("fail");
                settleUntil = Time::timeAsDouble() + 0.5;
            } else if (Time::timeAsDouble() - playStart > limit) {
                finish("timeout");
                // The wait ends at once, so the block below reports the timeout in this same pass.
                settleUntil = Time::timeAsDouble();
            }
        }
        // On the last level a win with no bonus in flight ends the wait early; a fail still waits
        // its half second.
        if (settleUntil >= 0 &&
            (Time::timeAsDouble() >= settleUntil || (level >= last && current.result == "win" && !bonusFlying))) {
            settleUntil = -1;
            report();
            if (level >= last) break;
            ++level;
            // Whatever the result, the next level of the list is played next.
            PlayerPrefs::SetInt("Level", level);
            if (recorder) recorder->RunnerWrote("Level", level);
            const char* button = current.result == "win"    ? names::NextButton
                                 : current.result == "fail" ? names::TryAgainButton
                                                            : names::RestartButton;
            if (in.pointerHeld) in.pointerHeld = false;
            Autopilot::PressAt(button);
            releaseTap = 1;
        }
        // A level still being played or settling at this point gets no result, which leaves the
        // count short and makes the exit code nonzero.
        if (Application::QuitRequested()) break;
    }
    e.Quit();
    // Both files are finished before any result is looked at, so a failed trace does not keep the
    // recording from being saved.
    const bool traced = !trace || trace->End();
    const bool recorded = !recorder || recorder->Save();
    UIRanking::RankingShown.RemoveListener(rankingListener);
    CollectibleFXManager::BonusStarted.RemoveListener(bonusListener);
    CollectibleFXManager::BonusArrived.RemoveListener(arrivalListener);

    double game = 0, wall = std::chrono::duration<double>(Clock::now() - runStart).count();
    json levels = json::array();
    bool allDecided = true;
    for (const LevelResult& r : results) {
        game += r.gameSeconds;
        // A lost race counts as decided; only a timeout does not.
        allDecided = allDecided && r.result != "timeout";
        levels.push_back({{"level", r.level},
                          {"scene", r.scene},
                          {"result", r.result},
                          {"place", r.place ? json(*r.place) : json(nullptr)},
                          {"game_seconds", r.gameSeconds},
                          {"wall_seconds", r.wallSeconds},
                          {"diamonds", r.diamonds},
                          {"bonus", r.bonus},
                          {"lead", r.lead ? json(std::round(*r.lead * 10) / 10) : json(nullptr)}});
    }
    // Game time is the sum of the races alone, while wall time covers the whole loop with its
    // menus and waits. Races of 90 game seconds in a 3 second run give 30.
    const double speedup = wall > 0 ? game / wall : 0;
    int wins = 0;
    for (auto& r : results) wins += r.result == "win";
    std::printf("total: %zu levels, %d won, %.1f game seconds in %.2f s (%.0fx real time)\n", results.size(), wins, game,
                wall, speedup);
    bool reportLost = false;
    if (!o.report.empty()) {
        std::ofstream out(o.report);
        out << json{{"levels", levels}, {"speedup", speedup}}.dump(2) << '\n';
        // Flushed before the test, since a write that fails may show only when the buffer is
        // emptied.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "downroll: --report: %s: cannot write the report\n", o.report.c_str());
            reportLost = true;
        }
    }
    if (reportLost || !traced) return 2;  // the file asked for is not there: a bad argument, like a missing folder
    if (shot && !shot->Finish()) return 1;
    if (!recorded) return 1;
    // For levels 2 to 4 this needs three results.
    return allDecided && static_cast<int>(results.size()) == last - first + 1 ? 0 : 1;
}
