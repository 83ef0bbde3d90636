#pragma once
// The game's one way to analytics. Until a backend is installed events go nowhere
// (listeners on the default backend still see them).
#include <memory>

#include "platform/services/analytics_service.h"

class Analytics {
public:
    // The installed backend, held by a ServiceSlot (see there for its lifetime).
    static AnalyticsService& Get();
    // Replaces the backend; nullptr puts a fresh one that keeps nothing back.
    static void Install(std::unique_ptr<AnalyticsService> service);
};
