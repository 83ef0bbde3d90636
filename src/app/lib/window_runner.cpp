/*
 * Runs one windowed session from options to exit status. Options, script and replay are settled
 * first, then the window opens, the session is prepared, and the rumble and render backends are
 * installed before the loop starts. Each frame goes through the loop's hooks: beforeFrame,
 * frameInput, where a replay, script or autopilot supplies input, and afterFrame. The hooks
 * capture this function's locals by reference, so the loop must not outlive them. After the loop
 * the devices come down, and a failed script or an unsaved recording turns the status to 1.
 */
#include "app/lib/window_runner.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/lib/autopilot.h"
#include "app/lib/game_session.h"
#include "app/lib/gl_renderer.h"
#include "app/lib/main_button.h"
#include "app/lib/replay_recorder.h"
#include "app/lib/replay_runner.h"
#include "app/lib/script.h"
#include "app/lib/script_player.h"
#include "app/lib/startup_probe.h"
#include "platform/app/app_window.h"
#include "platform/app/display_error.h"
#include "platform/app/sdl_input.h"
#include "platform/app/window_loop.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/temporary_folder.h"
#include "platform/services/player_prefs.h"
#include "platform/engine/log.h"
#include "platform/render/render_backend.h"
#include "platform/services/haptics.h"
#include "platform/services/sdl_rumble_haptics.h"
#include "ui/pause_menu.h"

int RunWindow(const Options& given) {
    Options o = given;
    // A script is checked before any window opens; in the window it plays at the real frame time.
    std::optional<Script> script;
    // Any non-zero status ends the run here, before a window or session exists.
    if (const int status = LoadRunScript(o, script)) return status;
    std::optional<Replay> replay;
    std::optional<TemporaryFolder> replayDir;
    if (!o.replay.empty()) {
        replay = LoadReplayOrSay(o.replay);
        if (!replay) return 2;
        // Watching a replay never touches the player's saves.
        replayDir.emplace("downroll-replay");
        // From here on the options are the replay's, pointed at the temporary folder. replayDir is
        // declared at function level so that the folder object lasts as long as the session using
        // it.
        o = ReplayOptions(o, *replay, replayDir->Path());
    }
    AppWindow::Settings settings;
    settings.width = o.windowWidth;
    settings.height = o.windowHeight;
    settings.fullscreen = o.fullscreen;
    // When frames are being timed, both vsync and the loop's own pacing are off, so neither holds
    // a frame back.
    const bool timed = StartupProbe::TimesFrames();
    settings.vsync = !timed;
    std::unique_ptr<AppWindow> window;
    try {
        window = AppWindow::Open(settings);
    } catch (const DisplayError& e) {
        std::fprintf(stderr, "downroll: no display available (%s); try ./run sim --autoplay --levels 1-3\n", e.what());
        return 2;
    }
    SdlInput input;
    input.EnablePads();
    const AppWindow::Size win = window->WindowSize(), px = window->DrawableSize();
    // Scenes may lay out against the screen as they load.
    input.SetScreen(win.width, win.height, px.width, px.height);
    input.mainButtonPoint = MainButtonPoint;

    Options run = o;
    run.seed = RunSeed(o, static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    if (!o.seedGiven && !replay)
        Log::Info("seed " + std::to_string(run.seed) + " (--seed " + std::to_string(run.seed) + " repeats this run)");
    // The recorded seed wins over whatever RunSeed chose, and this must come before the recorder
    // and PrepareSession are given the run.
    if (replay) run.seed = replay->seed;
    std::unique_ptr<ReplayRecorder> recorder;
    if (!run.record.empty()) recorder = std::make_unique<ReplayRecorder>(run.record, run);
    std::optional<ReplayFeeder> feeder;
    if (replay) {
        feeder.emplace(*replay);
        // A recording may hold no frames, and front() on an empty list is undefined.
        if (!replay->frames.empty()) {  // the screen the run was laid out on
            Input::State().screenWidth = replay->frames.front().input.screenWidth;
            Input::State().screenHeight = replay->frames.front().input.screenHeight;
        }
    }
    try {
        // The callback is handed the data folder. The recorder sees it before a replay's prefs and
        // files are put in place.
        PrepareSession(run, [&](const std::filesystem::path& data) {
            if (recorder) recorder->BeforeBoot(data);
            if (replay) {
                for (auto& [k, v] : replay->prefs) PlayerPrefs::SetInt(k, v);
                RestoreReplayFiles(data, replay->files);
            }
        });
    } catch (const BadStartLevel& e) {
        // Only a level named by the script is reported as a script error with status 1; any other
        // bad start level goes on to the caller.
        if (!script || !script->level) throw;
        std::fprintf(stderr, "%s: level: %s\n", o.script.c_str(), e.expected.c_str());
        return 1;
    }
    // Set again after PrepareSession, so these values replace whatever preparing the session left
    // in the same keys.
    if (replay)
        for (auto& [k, v] : replay->prefsAfterBoot) PlayerPrefs::SetInt(k, v);
    std::unique_ptr<ScriptPlayer> player;
    Autopilot pilot;
    bool autopilotOn = false;
    std::string failure;
    if (script) {
        // The script's prefs go in after the session is prepared, so they win over stored ones;
        // the recorder is given the same set.
        for (auto& [k, v] : script->prefs) PlayerPrefs::SetInt(k, v);
        if (recorder) recorder->AfterBoot(script->prefs);
        player = std::make_unique<ScriptPlayer>(script->steps);
        player->setAutopilot = [&](bool on) { autopilotOn = on; };
    }
    auto rumble = std::make_unique<SdlRumbleHaptics>();
    // Taken before the move: Haptics owns the object afterwards, and this reference is good only
    // until another backend is installed.
    SdlRumbleHaptics& pads = *rumble;
    Haptics::Install(std::move(rumble));
    // A borrowed pointer, null until the device opens; AudioBackend owns the device.
    SdlAudioBackend* sound = nullptr;
    bool soundOpened = false;
    RenderBackend::Install(MakeGlRenderer());
    RenderBackend::Get().Resize(px.width, px.height);
    Engine& e = Engine::Get();
    e.draw = [] {
        RenderBackend::Get().Draw();
        StartupProbe::AfterDraw();
    };

    WindowLoop loop(*window, input);
    loop.pauseOnFocusLoss = o.pauseOnFocusLoss;
    loop.paced = !timed;
    // The sound holds while the window is away or the race is paused; rumble stops at a pause.
    bool away = false;
    const auto holdSound = [&] {
        // Either cause alone holds the sound. Coming back to a window whose race is still paused
        // therefore leaves it silent until the race resumes.
        if (sound) sound->SetPaused(away || e.Paused());
    };
    loop.onPause = [&](bool paused) {
        // Set before holdSound reads it. In the condition below, order matters: Pause() is called
        // only on leaving and outside a replay, and the recorder hears of it only when Pause()
        // returned true.
        away = paused;
        // A player who comes back finds the race paused, not running on without them.
        // A replay pauses only where its recording did.
        if (paused && !feeder && PauseMenu::Instance() && PauseMenu::Instance()->Pause() && recorder)
            recorder->RunnerPaused();
        holdSound();
    };
    const int pauseListener = PauseMenu::PausedChanged.AddListener([&](bool paused) {
        if (paused) pads.StopAll();
        holdSound();
    });
    loop.beforeFrame = [&] {
        if (!e.Paused()) pads.Tick();
        // The sound device opens after the first frame is up: finding it can take a while.
        if (!soundOpened && e.frameCount() > 0) {
            // Set before the attempt, so a device that cannot be opened is tried once and the game
            // plays on without it.
            soundOpened = true;
            if (auto device = SdlAudioBackend::Open()) {
                // The raw pointer must be read before the move empties device.
                sound = device.get();
                AudioBackend::Install(std::move(device));
            }
        }
    };
    // In plain play the hook stays unset.
    if (recorder || feeder || player) {
        loop.frameInput = [&](float frameTime) {
            if (feeder) {
                // Asked before Apply, so no frame past the last is fed. A replay returns from this
                // branch in both cases, which keeps script, autopilot and recorder from touching
                // its input; the frame time is also the recording's, not the clock's.
                if (feeder->Done()) {
                    Application::Quit();  // the recording ends here
                    return 0.0f;
                }
                return feeder->Apply();
            }
            // The script's hands come after the devices', so what it sets wins.
            if (player) player->BeforeFrame();
            if (autopilotOn) pilot.BeforeFrame();
            // Captured last, so the recording holds the input after script and autopilot have
            // changed it.
            if (recorder) recorder->Capture(frameTime);
            return frameTime;
        };
    }
    if (player) {
        loop.afterFrame = [&] {
            // A screenshot that cannot be written stops the run before the script takes its
            // after-frame step.
            if (auto path = player->TakeScreenshotRequest(); path && !RenderBackend::Get().SaveScreenshot(*path)) {
                failure = "cannot write the screenshot " + *path;
                Application::Quit();
                return;
            }
            player->AfterFrame();
            // Failure is tested before Done, so a script that fails on its final step is still
            // reported as failed.
            if (player->Failure()) {
                failure = *player->Failure();
                Application::Quit();
            } else if (player->QuitRequested() || player->Done()) {
                Application::Quit();
            }
        };
    }
    loop.onResize = [](int w, int h) { RenderBackend::Get().Resize(w, h); };
    loop.redraw = [] { RenderBackend::Get().Draw(); };
    loop.Run();
    // The listener uses pads and sound, so it goes before their backends are removed below.
    PauseMenu::PausedChanged.RemoveListener(pauseListener);

    e.Quit();
    // Down in reverse: nothing may draw, sound or rumble once its device is gone.
    e.draw = nullptr;
    RenderBackend::Install(nullptr);
    AudioBackend::Install(nullptr);
    Haptics::Install(nullptr);
    int status = 0;
    // Save is attempted even when the script failed, so the recording of a failing run is kept
    // too.
    if (recorder && !recorder->Save()) status = 1;
    if (!failure.empty()) {
        SayScriptFailed(o.script, failure);
        status = 1;
    }
    return status;
}
