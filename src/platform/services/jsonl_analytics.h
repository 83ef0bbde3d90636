#pragma once
// Appends each event as one JSON line to <dataDir>/analytics.jsonl, stamped with the UTC
// time: {"time": "2026-12-23T08:15:00.123Z", "event": ..., "level": ..., ...}. Each line
// reaches the file before the call returns. A failure is logged once and never stops
// the game; later events are still tried, quietly. A line cut off part way (a full disk)
// is taken back off the file, and a file left ending mid-line (a killed run) gets a line
// break first, so every later line stands on its own.
#include <filesystem>
#include <string>

#include "platform/services/analytics_service.h"

class JsonlAnalytics : public AnalyticsService {
public:
    // Creates the folder (with parents) when it does not exist.
    explicit JsonlAnalytics(const std::filesystem::path& dataDir);

    const std::filesystem::path& Path() const { return _path; }

protected:
    void Record(const nlohmann::json& event) override;

private:
    bool Append(const std::string& line, std::string& problem);

    std::filesystem::path _dir;
    std::filesystem::path _path;
    bool _warned = false;
};
