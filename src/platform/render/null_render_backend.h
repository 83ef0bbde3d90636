#pragma once
// Draws nothing. Counts frames and, when asked, keeps the last frame's render list so that
// headless tests can check what would have been drawn.
#include "platform/render/render_backend.h"
#include "platform/render/render_list.h"

class NullRenderBackend : public RenderBackend {
public:
    // Settings
    bool collect = false;

    void Draw() override;
    void Resize(int width, int height) override;
    bool SaveScreenshot(const std::string& path) override;

    int FramesDrawn() const { return _frames; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    const RenderList& LastFrame() const { return _last; }

private:
    int _frames = 0;
    int _width = 0, _height = 0;
    RenderList _last;
};
