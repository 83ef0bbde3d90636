#pragma once
// Game events for analytics. Each event is one JSON object: {"event": "game_started",
// "level": "001"} or {"event": "game_finished", "level": "001", "win": true, "score": 12.5}.
// Listeners (the headless trace) see every event, whatever the backend; the object carries
// no wall-clock time, so traces of two runs compare equal. One thread only.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/engine/event.h"

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    void GameStarted(const std::string& levelText);
    void GameFinished(bool win, float score, const std::string& levelText);

    // Returns an id for RemoveListener.
    int AddListener(std::function<void(const nlohmann::json&)> listener);
    void RemoveListener(int id);

protected:
    // Never throws: a backend that cannot keep an event says so in the log and goes on.
    virtual void Record(const nlohmann::json& event) = 0;

private:
    void Emit(const nlohmann::json& event);

    Event<const nlohmann::json&> _listeners;
};
