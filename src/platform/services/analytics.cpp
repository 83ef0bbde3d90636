/*
 * Forwards to one ServiceSlot that holds the current analytics backend, with NullAnalytics as the
 * slot's fallback type.
 */
#include "platform/services/analytics.h"

#include "platform/engine/service_slot.h"
#include "platform/services/null_analytics.h"

namespace {
using Slot = ServiceSlot<AnalyticsService, NullAnalytics>;
}

AnalyticsService& Analytics::Get() { return Slot::Get(); }
void Analytics::Install(std::unique_ptr<AnalyticsService> service) { Slot::Install(std::move(service)); }
