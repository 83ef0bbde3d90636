#include "platform/services/haptics.h"

#include "platform/services/no_haptics.h"

namespace {
std::unique_ptr<HapticsService>& Installed() {
    static std::unique_ptr<HapticsService> service = std::make_unique<NoHaptics>();
    return service;
}
}  // namespace

void Haptics::Install(std::unique_ptr<HapticsService> service) {
    Installed() = service ? std::move(service) : std::make_unique<NoHaptics>();
}

HapticsService& Haptics::Get() { return *Installed(); }
