#pragma once
// Where frames go: a window's GL renderer, or nothing (headless, tests). The app installs one
// at start-up and hooks Draw into the engine's draw step; game code never sees which.
#include <memory>
#include <string>

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Draws the current scene through Camera::main().
    virtual void Draw() = 0;
    // The drawable area changed size, in pixels.
    virtual void Resize(int width, int height) = 0;
    // Writes the last frame as a PNG; false when this backend has no pixels.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    // Waits until the frames drawn so far are done (offscreen drawing, where no swap paces it).
    virtual void Finish() {}
    // Offscreen drawing, where no swap paces it: lets the last frame finish while the next is
    // made, and never more than that one, so a software renderer keeps both its threads busy
    // without queueing frame after frame.
    virtual void Pace() {}

    // The installed backend, held by a ServiceSlot (see there for its lifetime).
    static RenderBackend& Get();
    // Takes over as the current backend; nullptr installs a fresh null backend.
    static void Install(std::unique_ptr<RenderBackend> backend);
};
