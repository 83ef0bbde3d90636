#pragma once
// Whole numbers read from outside JSON files, checked before they are narrowed.
#include <cstdint>
#include <nlohmann/json.hpp>

// True when v is a whole number in [lo, hi]. An unsigned value is compared as unsigned, so one
// above the signed range never wraps into it.
inline bool WholeIn(const nlohmann::json& v, std::int64_t lo, std::int64_t hi) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        return hi >= 0 && u <= static_cast<std::uint64_t>(hi) && static_cast<std::int64_t>(u) >= lo;
    }
    const std::int64_t n = v.get<std::int64_t>();
    return n >= lo && n <= hi;
}
