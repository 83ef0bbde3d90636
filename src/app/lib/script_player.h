#pragma once
// Plays a script's steps frame by frame through the same Input a player's devices fill.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/lib/script.h"

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<nlohmann::json> steps) : _steps(std::move(steps)) {}

    // Called before every frame: sets this frame's input from the current steps.
    void BeforeFrame();
    // Called after every frame: checks waits.
    void AfterFrame();
    bool Done() const { return _next >= _steps.size() && _dragLeft == 0 && !_tapRelease; }
    bool QuitRequested() const { return _quit; }
    // The step that failed and why, as one line.
    const std::optional<std::string>& Failure() const { return _failure; }

    // A screenshot step asks for the frame just drawn to be written here; taken once.
    std::optional<std::string> TakeScreenshotRequest() {
        auto r = std::move(_screenshot);
        _screenshot.reset();
        return r;
    }

    // Hooks the runner provides.
    std::function<void(bool)> setAutopilot;

private:
    void StartStep();
    std::string Where() const;

    std::vector<nlohmann::json> _steps;
    size_t _next = 0;
    bool _active = false;       // the current step is still running
    double _until = 0;          // wait end, or wait_until deadline
    long long _framesLeft = 0;  // wait_frames: frames still to run (game time may stand still)
    bool _tapRelease = false;
    float _dragLeft = 0;
    bool _quit = false;
    std::optional<std::string> _failure;
    std::optional<std::string> _screenshot;
};
