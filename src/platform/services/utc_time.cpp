/*
 * Formats time points as UTC text. Both layouts split the time through one helper, so they agree
 * on the second; the compact one drops the milliseconds.
 */
#include "platform/services/utc_time.h"

#include <cstdio>
#include <ctime>

namespace {
// Splits into whole seconds (as calendar fields) and milliseconds, flooring so that
// times before the epoch still read correctly.
std::tm Fields(UtcTime::TimePoint t, int& millis) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(t.time_since_epoch()).count();
    auto secs = static_cast<std::time_t>(ms / 1000);
    millis = static_cast<int>(ms % 1000);
    // Division truncates toward zero, so 1 ms before the epoch gives second 0 and -1 ms. Borrowing
    // a second turns that into second -1 and 999 ms, which prints as 23:59:59.999.
    if (millis < 0) {
        millis += 1000;
        --secs;
    }
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return tm;
}
}  // namespace

std::string UtcTime::Compact(TimePoint t) {
    int millis = 0;
    const std::tm tm = Fields(t, millis);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    return buf;
}

std::string UtcTime::IsoMillis(TimePoint t) {
    int millis = 0;
    const std::tm tm = Fields(t, millis);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buf;
}
