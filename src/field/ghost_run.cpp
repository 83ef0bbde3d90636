#include "field/ghost_run.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

using nlohmann::json;

namespace {
constexpr size_t MaxSamples = GhostRun::SamplesPerSecond * 60 * 30;  // half an hour of race
constexpr int MaxPlace = 6;

double Rounded(double v) { return std::round(v * 100) / 100; }

// The shortest text that reads back as the same double, as the JSON writer the files were
// first made with has it: plain digits with a point in between 1e-4 and 1e15, an exponent
// outside, null for what is not a number. Written by hand: the path is a thousand points and
// more, saved in a race's last frame.
void AppendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char text[64];
    const double size = std::fabs(v);
    const bool plain = size == 0 || (size >= 1e-4 && size < 1e15);
    const auto end = plain ? std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr
                           : std::to_chars(text, text + sizeof text, v).ptr;
    out.append(text, end);
    if (plain && std::string_view(text, static_cast<size_t>(end - text)).find('.') == std::string_view::npos) out += ".0";
}
}  // namespace

bool GhostRun::BetterThan(const GhostRun& other) const {
    if (place != other.place) return place < other.place;
    return seconds < other.seconds;
}

Vector3 GhostRun::At(double t) const {
    if (path.empty()) return Vector3(0);
    const double at = std::max(0.0, t) * SamplesPerSecond;
    const size_t i = static_cast<size_t>(at);
    if (i + 1 >= path.size()) return path.back();
    const float f = static_cast<float>(at - static_cast<double>(i));
    return path[i] + (path[i + 1] - path[i]) * f;
}

std::string GhostRun::ToText() const {
    // The fields in name order, as the files have always been written.
    std::string out = "{\"format\":\"";
    out.append(Format).append("\",\"level\":").append(std::to_string(level)).append(",\"path\":[");
    out.reserve(out.size() + path.size() * 24 + 96);
    for (size_t i = 0; i < path.size(); ++i) {
        out += i == 0 ? "[" : ",[";
        AppendNumber(out, Rounded(path[i].x));
        out += ',';
        AppendNumber(out, Rounded(path[i].y));
        out += ',';
        AppendNumber(out, Rounded(path[i].z));
        out += ']';
    }
    out.append("],\"place\":").append(std::to_string(place));
    out.append(",\"samples_per_second\":").append(std::to_string(SamplesPerSecond)).append(",\"seconds\":");
    AppendNumber(out, seconds);
    out.append(",\"version\":1}\n");
    return out;
}

GhostRun GhostRun::Parse(const std::string& text, int expectedLevel) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("not a whole JSON object (damaged or cut off)");
    // Compared as JSON values: value() would throw its own error on a field of another type.
    if (!j.is_object() || !j.contains("format") || j["format"] != Format)
        throw std::runtime_error("format: expected \"downroll-ghost\"");
    if (!j.contains("version") || j["version"] != 1) throw std::runtime_error("version: expected 1");
    if (!j.contains("samples_per_second") || j["samples_per_second"] != SamplesPerSecond)
        throw std::runtime_error("samples_per_second: expected " + std::to_string(SamplesPerSecond));
    GhostRun g;
    const json& level = j.contains("level") ? j["level"] : json();
    if (!level.is_number_integer() || level.get<long long>() != expectedLevel)
        throw std::runtime_error("level: expected " + std::to_string(expectedLevel));
    g.level = expectedLevel;
    const json& place = j.contains("place") ? j["place"] : json();
    if (!place.is_number_integer() || place.get<long long>() < 1 || place.get<long long>() > MaxPlace)
        throw std::runtime_error("place: expected 1 to " + std::to_string(MaxPlace));
    g.place = place.get<int>();
    const json& seconds = j.contains("seconds") ? j["seconds"] : json();
    if (!seconds.is_number() || !(seconds.get<double>() > 0 && seconds.get<double>() < 3600))
        throw std::runtime_error("seconds: expected a time above 0");
    g.seconds = seconds.get<double>();
    const json& path = j.contains("path") ? j["path"] : json();
    if (!path.is_array() || path.size() < 2 || path.size() > MaxSamples)
        throw std::runtime_error("path: expected 2 to " + std::to_string(MaxSamples) + " points");
    g.path.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const json& p = path[i];
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
            throw std::runtime_error("path[" + std::to_string(i) + "]: expected [x, y, z]");
        const Vector3 v(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            throw std::runtime_error("path[" + std::to_string(i) + "]: expected finite numbers");
        g.path.push_back(v);
    }
    return g;
}

std::string GhostRun::FileName(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level-%02d.json", level);
    return name;
}
