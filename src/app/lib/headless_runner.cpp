/*
 * Plays one game without a window, from the options to the exit status. In each pass of the loop
 * the script and the autopilot act, the recorder captures the input, the engine runs one frame,
 * and then the trace, the screenshot and the script look at the result. A script ends the run by
 * finishing, failing or asking to quit; without one the game clock does. The output files are
 * finished after the loop and can still change the status.
 */
#include "app/lib/headless_runner.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/lib/autopilot.h"
#include "app/lib/game_session.h"
#include "app/lib/replay_recorder.h"
#include "app/lib/script.h"
#include "app/lib/screenshot_taker.h"
#include "app/lib/script_player.h"
#include "app/lib/trace_writer.h"
#include "content/game_assets.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/services/player_prefs.h"

namespace {
constexpr float FrameTime = 1.0f / 60.0f;
constexpr float DefaultSeconds = 10;
}  // namespace

int RunHeadless(Options o) {
    std::optional<Script> script;
    if (const int status = LoadRunScript(o, script)) return status;
    UseReferenceScreen();
    std::unique_ptr<ScreenshotTaker> shot;
    if (!o.screenshot.empty() || (script && script->TakesScreenshots())) shot = std::make_unique<ScreenshotTaker>(o);

    std::unique_ptr<ReplayRecorder> recorder;
    if (!o.record.empty()) recorder = std::make_unique<ReplayRecorder>(o.record, o);
    try {
        PrepareSession(o, [&](const std::filesystem::path& dir) {
            if (recorder) recorder->BeforeBoot(dir);
        });
    } catch (const BadStartLevel& e) {
        // When the script names a level, the message points at the script file and the status is
        // 1; otherwise the error goes on to RunDownroll, which reports it as --level and returns
        // 2.
        if (!script || !script->level) throw;
        std::fprintf(stderr, "%s: level: %s\n", o.script.c_str(), e.expected.c_str());
        return 1;
    }
    if (script) {
        // The script's entries can be set only now, because PrepareSession installs the store they
        // go into.
        for (auto& [k, v] : script->prefs) PlayerPrefs::SetInt(k, v);
        if (recorder) recorder->AfterBoot(script->prefs);
    }
    std::unique_ptr<TraceWriter> trace;
    if (!o.trace.empty()) trace = std::make_unique<TraceWriter>(o.trace);
    std::unique_ptr<ScriptPlayer> player;
    if (script) player = std::make_unique<ScriptPlayer>(script->steps);
    Autopilot pilot;
    bool autopilotOn = o.autoplay;
    if (player) player->setAutopilot = [&](bool on) { autopilotOn = on; };

    Engine& e = Engine::Get();
    e.framesDrawn = shot != nullptr;  // without a screenshot no frame is ever drawn
    const float seconds = o.seconds.value_or(DefaultSeconds);
    int status = 0;
    std::string failure;
    for (;;) {
        // The script goes before the autopilot so that a switch it makes here counts in this same
        // frame, and the recorder goes last so that it captures what both of them did.
        if (player) player->BeforeFrame();
        if (autopilotOn) pilot.BeforeFrame();
        if (recorder) recorder->Capture(FrameTime);
        e.Frame(FrameTime);
        Input::EndFrame();
        if (trace) trace->AfterFrame();
        if (shot) shot->AfterFrame();
        if (player) {
            if (auto path = player->TakeScreenshotRequest(); path && !(shot && shot->Save(*path))) {
                failure = "cannot write the screenshot " + *path;
                break;
            }
            player->AfterFrame();
            if (player->Failure()) {
                failure = *player->Failure();
                break;
            }
            if (player->QuitRequested() || player->Done()) break;
        } else if (Time::time() >= seconds) {
            break;
        }
        if (Application::QuitRequested()) break;
    }
    e.Quit();
    if (trace && !trace->End()) status = 2;  // the file asked for is not there, as with --report
    // Save and Finish stand before the status test, so both run even after an earlier failure; a
    // status of 2 from the trace is kept.
    if (recorder && !recorder->Save() && status == 0) status = 1;
    if (shot && !shot->Finish() && status == 0) status = 1;
    if (!failure.empty()) {
        SayScriptFailed(o.script, failure);
        if (status == 0) status = 1;
    }
    return status;
}
