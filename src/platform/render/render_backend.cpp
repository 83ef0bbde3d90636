/*
 * Forwards to one ServiceSlot that holds the current backend, with NullRenderBackend as the slot's
 * fallback type.
 */
#include "platform/render/render_backend.h"

#include "platform/engine/service_slot.h"
#include "platform/render/null_render_backend.h"

namespace {
using Slot = ServiceSlot<RenderBackend, NullRenderBackend>;
}

RenderBackend& RenderBackend::Get() { return Slot::Get(); }
void RenderBackend::Install(std::unique_ptr<RenderBackend> backend) { Slot::Install(std::move(backend)); }
