#pragma once
// Wall-clock stamps in UTC, for file names and event lines.
#include <chrono>
#include <string>

class UtcTime {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // 20261223T081500Z: sorts by time and is safe in a file name.
    static std::string Compact(TimePoint t);
    // 2026-12-23T08:15:00.123Z
    static std::string IsoMillis(TimePoint t);
    static std::string CompactNow() { return Compact(std::chrono::system_clock::now()); }
    static std::string IsoMillisNow() { return IsoMillis(std::chrono::system_clock::now()); }
};
