/*
 * Plays a recorded run again without a visible window and turns the outcome into an exit status.
 * The replay is loaded and checked first, its options are laid over the given ones, and the
 * session is prepared with the recorded entries and ghosts. A ReplayFeeder then sets the input
 * before each engine frame, and the trace and screenshot look at the result after it.
 */
#include "app/lib/replay_runner.h"

#include <cstdio>
#include <memory>

#include "app/lib/game_session.h"
#include "app/lib/replay_recorder.h"
#include "app/lib/screenshot_taker.h"
#include "app/lib/trace_writer.h"
#include "app/lib/version.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/application.h"
#include "platform/engine/temporary_folder.h"
#include "platform/services/player_prefs.h"

std::optional<Replay> LoadReplayOrSay(const std::string& path) {
    try {
        return Replay::Load(path, GameVersion());
    } catch (const ReplayError& e) {
        std::fprintf(stderr, "downroll: %s\n", e.what());
        return std::nullopt;
    }
}

Options ReplayOptions(const Options& given, const Replay& r, const std::filesystem::path& dataDir) {
    // What is not overwritten below, such as the trace and screenshot paths, stays as given on the
    // command line.
    Options o = given;
    o.seed = r.seed;
    o.level = r.level;
    o.dev = r.dev;
    o.editor = r.editor;
    o.dataDir = dataDir.string();
    if (o.screenshot.empty()) {  // the recorded window, unless a screenshot asks for its own size
        o.windowWidth = r.windowWidth;
        o.windowHeight = r.windowHeight;
    }
    return o;
}

int RunHeadlessReplay(const Options& given) {
    const std::optional<Replay> replay = LoadReplayOrSay(given.replay);
    if (!replay) return 2;
    // A replay never touches the player's saves: it starts over a fresh folder of its own.
    const TemporaryFolder dir("downroll-replay");
    const Options o = ReplayOptions(given, *replay, dir.Path());

    std::unique_ptr<ScreenshotTaker> shot;
    if (!o.screenshot.empty()) shot = std::make_unique<ScreenshotTaker>(o);
    if (!replay->frames.empty()) Input::State() = replay->frames.front().input;  // the screen it was laid out on
    // The copied first frame may hold a tap. It is cleared here so that it is not already set
    // during boot; the feeder delivers it with frame one.
    Input::State().pointerPressedThisFrame = Input::State().pointerReleasedThisFrame = false;
    PrepareSession(o, [&](const std::filesystem::path& data) {
        for (auto& [k, v] : replay->prefs) PlayerPrefs::SetInt(k, v);
        RestoreReplayFiles(data, replay->files);
    });
    for (auto& [k, v] : replay->prefsAfterBoot) PlayerPrefs::SetInt(k, v);
    std::unique_ptr<TraceWriter> trace;
    if (!o.trace.empty()) trace = std::make_unique<TraceWriter>(o.trace);

    Engine& e = Engine::Get();
    e.framesDrawn = shot != nullptr;  // without a screenshot no frame is ever drawn
    ReplayFeeder feeder(*replay);
    // A quit asked for by the game ends the run even with recorded frames left.
    while (!feeder.Done() && !Application::QuitRequested()) {
        const float frameTime = feeder.Apply();
        e.Frame(frameTime);
        Input::EndFrame();
        if (trace) trace->AfterFrame();
        if (shot) shot->AfterFrame();
    }
    e.Quit();
    const bool traced = !trace || trace->End();
    const bool shotOk = !shot || shot->Finish();
    shot.reset();
    // Status 2 means the trace failed and outranks 1, a missing screenshot; 0 means that whatever
    // was asked for was written.
    return !traced ? 2 : shotOk ? 0 : 1;
}
