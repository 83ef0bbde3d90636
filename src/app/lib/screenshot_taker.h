#pragma once
// For headless runs with --screenshot: an offscreen GL context (SDL's offscreen driver, no
// display needed) that draws every frame up to the one asked for and writes it as a PNG.
// Without --screenshot the headless runs never make one and stay on the null renderer.
#include <memory>
#include <string>

#include "app/lib/options.h"

class AppWindow;

class ScreenshotTaker {
public:
    // Opens the context at --window's size (540x960 by default), makes it the game's screen and
    // installs the renderer. Throws DisplayError when no GL context can be had.
    explicit ScreenshotTaker(const Options& options);
    // Takes the renderer down while its context still exists.
    ~ScreenshotTaker();
    ScreenshotTaker(const ScreenshotTaker&) = delete;
    ScreenshotTaker& operator=(const ScreenshotTaker&) = delete;

    // After every frame: writes the file once the frame count reaches the one asked for.
    void AfterFrame();
    // Writes the frame just drawn (a script's screenshot step); false when it cannot.
    bool Save(const std::string& path);
    // At the end of the run: true when the file was written, otherwise says why on stderr.
    bool Finish() const;

private:
    std::unique_ptr<AppWindow> _window;
    std::string _path;
    int _atFrame;
    bool _written = false, _failed = false;
};
