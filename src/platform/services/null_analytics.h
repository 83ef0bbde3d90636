#pragma once
// Keeps nothing; listeners still see every event.
#include "platform/services/analytics_service.h"

class NullAnalytics : public AnalyticsService {
protected:
    void Record(const nlohmann::json&) override {}
};
