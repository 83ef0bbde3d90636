#pragma once
// The interactive frame loop: events to input, one engine frame per drawn frame with the real
// frame time (the engine clamps it and runs the fixed steps), a swap, and pacing when the swap
// does not wait for the screen. Losing focus or being minimised pauses the game: no frames
// run, so game time stops, until the window comes back.
#include <chrono>
#include <functional>

class AppWindow;
class SdlInput;

class WindowLoop {
public:
    // Settings
    bool pauseOnFocusLoss = true;
    bool paced = true;                         // false: no sleep between frames (benchmarks draw as fast as they go)
    std::function<void(bool paused)> onPause;  // e.g. hold the sound
    std::function<void()> beforeFrame;         // e.g. rumble steps that are due
    std::function<void(int width, int height)> onResize;  // drawable pixels
    std::function<void()> redraw;  // the last frame again, without advancing (also right after a pause)
    // After the devices' input and before the frame: may record or replace this frame's input,
    // and gives the frame time the frame runs with.
    std::function<float(float frameTime)> frameInput;
    // After the frame is drawn and before it is swapped: the back buffer still holds it.
    std::function<void()> afterFrame;

    WindowLoop(AppWindow& window, SdlInput& input);

    // Until the window is closed or the game quits.
    void Run();
    // One turn: the waiting events, then a frame unless paused. False once the loop should end.
    bool Step();
    bool Paused() const { return _paused; }

private:
    using Clock = std::chrono::steady_clock;
    void HandleWindowEvent(int event);
    void UpdatePause();
    void Resized();
    void Pace(Clock::time_point frameStart);

    AppWindow& _window;
    SdlInput& _input;
    bool _focused = true, _minimised = false, _paused = false, _quit = false;
    Clock::time_point _last;
    bool _started = false;
};
