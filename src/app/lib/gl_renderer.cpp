/*
 * Creates the OpenGL render backend and hands its ownership to the caller.
 */
#include "app/lib/gl_renderer.h"

#include "platform/render/gl_render_backend.h"

std::unique_ptr<RenderBackend> MakeGlRenderer() { return std::make_unique<GlRenderBackend>(); }
