/*
 * Forwards to a ServiceSlot that pairs HapticsService with NoHaptics, so callers reach the backend
 * without holding it.
 */
#include "platform/services/haptics.h"

#include "platform/engine/service_slot.h"
#include "platform/services/no_haptics.h"

namespace {
using Slot = ServiceSlot<HapticsService, NoHaptics>;
}

HapticsService& Haptics::Get() { return Slot::Get(); }
void Haptics::Install(std::unique_ptr<HapticsService> service) { Slot::Install(std::move(service)); }
