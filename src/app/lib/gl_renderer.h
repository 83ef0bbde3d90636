#pragma once
// The one place the app makes its renderer; needs a current GL 3.3 core context.
#include <memory>

#include "platform/render/render_backend.h"

std::unique_ptr<RenderBackend> MakeGlRenderer();
