#include "platform/render/render_backend.h"

#include "platform/render/null_render_backend.h"

namespace {
// Never freed, so components torn down during static destruction may still reach it.
std::unique_ptr<RenderBackend>& Slot() {
    static auto* slot = new std::unique_ptr<RenderBackend>(std::make_unique<NullRenderBackend>());
    return *slot;
}
}  // namespace

RenderBackend& RenderBackend::Current() { return *Slot(); }

void RenderBackend::Install(std::unique_ptr<RenderBackend> backend) {
    Slot() = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}
