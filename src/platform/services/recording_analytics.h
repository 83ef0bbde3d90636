/*
 * Copies each event passed to Record onto a vector in order of arrival, which Events exposes by
 * reference until Clear empties it.
 */
#pragma once
// Keeps every event in memory, for tests.
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/services/analytics_service.h"

class RecordingAnalytics : public AnalyticsService {
public:
    const std::vector<nlohmann::json>& Events() const { return _events; }
    void Clear() { _events.clear(); }

protected:
    void Record(const nlohmann::json& event) override { _events.push_back(event); }

private:
    std::vector<nlohmann::json> _events;
};
