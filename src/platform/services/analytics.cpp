#include "platform/services/analytics.h"

#include "platform/services/null_analytics.h"

namespace {
std::unique_ptr<AnalyticsService>& Installed() {
    static std::unique_ptr<AnalyticsService> service = std::make_unique<NullAnalytics>();
    return service;
}
}  // namespace

void Analytics::Install(std::unique_ptr<AnalyticsService> service) {
    Installed() = service ? std::move(service) : std::make_unique<NullAnalytics>();
}

AnalyticsService& Analytics::Get() { return *Installed(); }
