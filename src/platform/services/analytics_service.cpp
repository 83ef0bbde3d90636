/*
 * Builds the game's event objects and passes each through Emit, to the backend's Record first and
 * then to the listeners.
 */
#include "platform/services/analytics_service.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace {
// The float's shortest decimal form, so 0.1f is written as 0.1 and not 0.10000000149.
nlohmann::json Number(float f) {
    // JSON has no infinity or NaN, so such a score becomes null.
    if (!std::isfinite(f)) return nullptr;
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc{}) return static_cast<double>(f);
    // Parsing the short text gives the double nearest to 0.1, where widening the float would keep
    // its rounding error.
    return std::stod(std::string(buf, end));
}
}  // namespace

void AnalyticsService::GameStarted(const std::string& levelText) { Emit({{"event", "game_started"}, {"level", levelText}}); }

void AnalyticsService::GameFinished(bool win, float score, const std::string& levelText) {
    Emit({{"event", "game_finished"}, {"level", levelText}, {"win", win}, {"score", Number(score)}});
}

int AnalyticsService::AddListener(std::function<void(const nlohmann::json&)> listener) {
    return _listeners.AddListener(std::move(listener));
}

void AnalyticsService::RemoveListener(int id) { _listeners.RemoveListener(id); }

void AnalyticsService::Emit(const nlohmann::json& event) {
    Record(event);
    _listeners.Invoke(event);
}
