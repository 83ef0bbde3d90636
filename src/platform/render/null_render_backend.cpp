/*
 * Counts every Draw but collects a render list from the main camera only while `collect` is set.
 */
#include "platform/render/null_render_backend.h"

#include "platform/render/camera.h"

void NullRenderBackend::Draw() {
    ++_frames;
    if (collect) _last = RenderList::Collect(Camera::main());
}

void NullRenderBackend::Resize(int width, int height) {
    _width = width;
    _height = height;
}

bool NullRenderBackend::SaveScreenshot(const std::string&) { return false; }
