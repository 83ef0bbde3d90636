#include "app/lib/window_runner.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/lib/game_session.h"
#include "app/lib/gl_renderer.h"
#include "app/lib/main_button.h"
#include "app/lib/startup_probe.h"
#include "platform/app/app_window.h"
#include "platform/app/display_error.h"
#include "platform/app/sdl_input.h"
#include "platform/app/window_loop.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/render/render_backend.h"
#include "platform/services/haptics.h"
#include "platform/services/sdl_rumble_haptics.h"

int RunWindow(const Options& o) {
    AppWindow::Settings settings;
    settings.width = o.windowWidth;
    settings.height = o.windowHeight;
    settings.fullscreen = o.fullscreen;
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
    if (!o.seedGiven) Log::Info("seed " + std::to_string(run.seed) + " (--seed " + std::to_string(run.seed) + " repeats this run)");
    PrepareSession(run);
    auto rumble = std::make_unique<SdlRumbleHaptics>();
    SdlRumbleHaptics& pads = *rumble;
    Haptics::Install(std::move(rumble));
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
    loop.onPause = [&sound](bool paused) {
        if (sound) sound->SetPaused(paused);
    };
    loop.beforeFrame = [&] {
        pads.Tick();
        // The sound device opens after the first frame is up: finding it can take a while.
        if (!soundOpened && e.frameCount() > 0) {
            soundOpened = true;
            if (auto device = SdlAudioBackend::Open()) {
                sound = device.get();
                AudioBackend::Install(std::move(device));
            }
        }
    };
    loop.onResize = [](int w, int h) { RenderBackend::Get().Resize(w, h); };
    loop.redraw = [] { RenderBackend::Get().Draw(); };
    loop.Run();

    e.Quit();
    // Down in reverse: nothing may draw, sound or rumble once its device is gone.
    e.draw = nullptr;
    RenderBackend::Install(nullptr);
    AudioBackend::Install(nullptr);
    Haptics::Install(nullptr);
    return 0;
}
