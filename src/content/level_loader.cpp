#include <cmath>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/level_data.h"

using nlohmann::json;

namespace {
namespace lim = level_limits;

std::string Num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// A key or value quoted in a message, cut short so a hostile file cannot flood the line.
std::string Quote(const std::string& s) {
    return s.size() <= 40 ? s : s.substr(0, 40) + "...";
}

// Walks a level's JSON with the path of each value, so every error can say where it is.
class Reader {
public:
    Reader(const json& v, std::string file, std::string path) : _v(v), _file(std::move(file)), _path(std::move(path)) {}

    [[noreturn]] void Fail(const std::string& expected) const {
        throw LevelError(_file + ": " + _path + ": expected " + expected);
    }
    const json& Value() const { return _v; }
    const std::string& Path() const { return _path; }
    // A required field: its absence is reported at the object that lacks it.
    Reader At(const std::string& key) const {
        if (!Has(key)) Fail("a \"" + key + "\"");
        return Reader(_v[key], _file, _path + "." + key);
    }
    Reader At(size_t i) const {
        if (!_v.is_array() || i >= _v.size()) Fail("an array of at least " + std::to_string(i + 1) + " items");
        return Reader(_v[i], _file, _path + "[" + std::to_string(i) + "]");
    }
    bool Has(const std::string& key) const { return _v.is_object() && _v.contains(key); }

    void Object(const std::set<std::string>& allowed) const {
        if (!_v.is_object()) Fail("an object");
        for (auto& [k, _] : _v.items())
            if (!allowed.count(k)) {
                std::string list;
                for (auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
                Reader(_v, _file, _path + "." + Quote(k)).Fail("one of the keys " + list + " (unknown key '" + Quote(k) + "')");
            }
    }
    size_t Array(size_t most = lim::MaxSegments) const {
        if (!_v.is_array()) Fail("an array");
        if (_v.size() > most) Fail("at most " + std::to_string(most) + " items, got " + std::to_string(_v.size()));
        return _v.size();
    }
    // A number in [lo, hi]; the range also keeps it inside a float.
    float Number(double lo, double hi) const {
        if (!_v.is_number()) Fail("a number");
        const double d = _v.get<double>();
        if (!(d >= lo && d <= hi)) Fail("a number in " + Num(lo) + ".." + Num(hi) + ", got " + Quote(_v.dump()));
        return static_cast<float>(d);
    }
    // A number in (0, hi].
    float Positive(double hi) const {
        const float f = Number(0, hi);
        if (!(f > 0)) Fail("a number > 0, got " + Quote(_v.dump()));
        return f;
    }
    bool Bool() const {
        if (!_v.is_boolean()) Fail("true or false");
        return _v.get<bool>();
    }
    // A whole number in [lo, hi], read without wrapping.
    int Int(int lo, int hi) const {
        const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
        if (!_v.is_number_integer()) Fail("a whole number in " + range);
        bool inRange = false;
        std::int64_t n = 0;
        if (_v.is_number_unsigned()) {
            const std::uint64_t u = _v.get<std::uint64_t>();
            inRange = hi >= 0 && u <= static_cast<std::uint64_t>(hi) && static_cast<std::int64_t>(u) >= lo;
            n = inRange ? static_cast<std::int64_t>(u) : 0;
        } else {
            n = _v.get<std::int64_t>();
            inRange = n >= lo && n <= hi;
        }
        if (!inRange) Fail("a whole number in " + range + ", got " + Quote(_v.dump()));
        return static_cast<int>(n);
    }
    std::string String(size_t most = lim::MaxTextLength) const {
        if (!_v.is_string()) Fail("a string");
        const std::string& s = _v.get_ref<const std::string&>();
        if (s.size() > most) Fail("at most " + std::to_string(most) + " characters");
        return s;
    }
    Color Colour() const {
        const std::string s = String();
        if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            Fail("a colour like \"#2D7FF9\", got " + Quote(_v.dump()));
        return Color::FromHex(static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16)));
    }

private:
    const json& _v;
    std::string _file, _path;
};

LevelData::Segment ReadSegment(const Reader& r) {
    r.Object({"slope", "flat", "kicker", "gap"});
    if (r.Value().size() != 1) r.Fail("exactly one of slope, flat, kicker or gap");
    const std::string kind = r.Value().begin().key();
    const Reader body = r.At(kind);
    LevelData::Segment s;
    if (kind == "slope") {
        body.Object({"length", "drop"});
        s.kind = LevelData::SegmentKind::Slope;
        s.length = body.At("length").Positive(lim::MaxSegmentLength);
        s.drop = body.At("drop").Number(-lim::MaxDrop, lim::MaxDrop);
    } else if (kind == "flat") {
        body.Object({"length"});
        s.kind = LevelData::SegmentKind::Flat;
        s.length = body.At("length").Positive(lim::MaxSegmentLength);
    } else if (kind == "kicker") {
        body.Object({"length", "rise"});
        s.kind = LevelData::SegmentKind::Kicker;
        s.length = body.At("length").Positive(lim::MaxSegmentLength);
        s.rise = body.At("rise").Positive(lim::MaxRise);
    } else {
        body.Object({"length", "drop", "cloud", "freeFall", "hole"});
        s.kind = LevelData::SegmentKind::Gap;
        s.length = body.At("length").Positive(lim::MaxSegmentLength);
        s.drop = body.Has("drop") ? body.At("drop").Number(-lim::MaxDrop, lim::MaxDrop) : 0;
        s.cloud = body.Has("cloud") && body.At("cloud").Bool();
        s.freeFall = body.Has("freeFall") ? body.At("freeFall").Bool() : true;
        if (body.Has("hole")) {
            const Reader h = body.At("hole");
            if (h.Array() != 2) h.Fail("[zFrom, zTo], the hole's side edges");
            const float z0 = h.At(size_t{0}).Number(-lim::MaxHalfWidth, lim::MaxHalfWidth);
            const float z1 = h.At(size_t{1}).Number(-lim::MaxHalfWidth, lim::MaxHalfWidth);
            if (!(z0 < z1)) h.Fail("zFrom < zTo");
            s.hole = std::pair{z0, z1};
        }
    }
    return s;
}

void CheckOnTrack(const Reader& r, float x, float z, const LevelData& d) {
    if (x < 0 || x > d.TrackLength()) r.At("x").Fail("an x on the track, 0.." + Num(d.TrackLength()));
    if (std::fabs(z) > d.halfWidth) r.At("z").Fail("a z inside the track, -" + Num(d.halfWidth) + ".." +
                                                   Num(d.halfWidth));
}

// An x or z of an object: a number, and on the track.
float Coordinate(const Reader& r) {
    constexpr double Far = lim::MaxTrackLength + lim::MaxRunOut + 100;
    return r.Number(-Far, Far);
}

LevelData::Zone ReadZone(const Reader& r, const LevelData& d) {
    r.Object({"from", "to"});
    LevelData::Zone z{Coordinate(r.At("from")), Coordinate(r.At("to"))};
    if (!(z.to > z.from)) r.At("to").Fail("\"to\" greater than \"from\"");
    if (z.from < -50 || z.to > d.TrackLength() + d.runOut + 50) r.Fail("a zone along the track");
    return z;
}

void ReadDiamonds(const Reader& list, LevelData& d) {
    for (size_t i = 0, m = list.Array(lim::MaxDiamonds); i < m; ++i) {
        const Reader e = list.At(i);
        auto room = [&](double wanted) {
            if (static_cast<double>(d.diamonds.size()) + wanted > static_cast<double>(lim::MaxDiamonds))
                e.Fail("at most " + std::to_string(lim::MaxDiamonds) + " diamonds in all, lines included");
        };
        if (e.Has("line")) {
            e.Object({"line"});
            const Reader line = e.At("line");
            line.Object({"from", "to", "spacing"});
            auto point = [&](const char* key) {
                const Reader p = line.At(key);
                if (p.Array() != 2) p.Fail("[x, z]");
                const Vector2 v(Coordinate(p.At(size_t{0})), Coordinate(p.At(size_t{1})));
                if (v.x < 0 || v.x > d.TrackLength()) p.At(size_t{0}).Fail("an x on the track, 0.." + Num(d.TrackLength()));
                if (std::fabs(v.y) > d.halfWidth)
                    p.At(size_t{1}).Fail("a z inside the track, -" + Num(d.halfWidth) + ".." + Num(d.halfWidth));
                return v;
            };
            const Vector2 from = point("from"), to = point("to");
            const float spacing = line.At("spacing").Positive(lim::MaxTrackLength);
            const float length = glm::length(to - from);
            // Counted in double first: a tiny spacing must be refused, not overflow an int.
            const double steps = std::floor(static_cast<double>(length) / spacing + 1e-4);
            room(steps + 1);
            const int count = static_cast<int>(steps) + 1;
            for (int k = 0; k < count; ++k) {
                const Vector2 p = count == 1 ? from : from + (to - from) * (static_cast<float>(k) * spacing / length);
                // Rounding may carry the last one a hair past the end: keep it on the track.
                d.diamonds.push_back({std::clamp(p.x, 0.0f, d.TrackLength()), std::clamp(p.y, -d.halfWidth, d.halfWidth)});
            }
        } else {
            e.Object({"x", "z"});
            room(1);
            LevelData::Diamond dm{Coordinate(e.At("x")), e.Has("z") ? Coordinate(e.At("z")) : 0};
            CheckOnTrack(e, dm.x, dm.z, d);
            d.diamonds.push_back(dm);
        }
    }
}

LevelData Parse(const json& j, const std::string& file) {
    const Reader root(j, file, "$");
    root.Object({"name", "theme", "halfWidth", "track", "boosts", "diamonds", "diamondRespawn", "slideZones",
                 "freeFallZones", "goal", "runOut", "bots", "tutorial", "bricks", "picture", "scenery",
                 "decorativeClouds", "timeLimit"});
    LevelData d;
    d.file = file;
    for (const char* required : {"track", "goal"})
        if (!root.Has(required)) root.Fail(std::string("a \"") + required + "\"");
    if (root.Has("name")) d.name = root.At("name").String();
    if (root.Has("halfWidth")) {
        d.halfWidth = root.At("halfWidth").Positive(lim::MaxHalfWidth);
        if (d.halfWidth < 4.5f) root.At("halfWidth").Fail("at least 4.5, the lane's half-width");
    }
    if (root.Has("theme")) {
        const Reader t = root.At("theme");
        t.Object({"skyTop", "skyBottom", "fog", "track", "edges", "sides", "scenery", "ground"});
        const std::pair<const char*, Color*> colours[] = {
            {"skyTop", &d.theme.skyTop}, {"skyBottom", &d.theme.skyBottom}, {"fog", &d.theme.fog},
            {"track", &d.theme.track},   {"edges", &d.theme.edges},         {"sides", &d.theme.sides},
            {"scenery", &d.theme.scenery}, {"ground", &d.theme.ground}};
        for (auto& [key, out] : colours)
            if (t.Has(key)) *out = t.At(key).Colour();
    }
    const Reader track = root.At("track");
    const size_t n = track.Array(lim::MaxSegments);
    if (n == 0) track.Fail("at least one segment");
    {
        double x = 0, y = 0;
        for (size_t i = 0; i < n; ++i) {
            d.track.push_back(ReadSegment(track.At(i)));
            x += d.track.back().length;
            y -= d.track.back().drop;
            if (x > lim::MaxTrackLength) track.At(i).Fail("a track at most " + Num(lim::MaxTrackLength) + " long in all");
            if (std::fabs(y) > lim::MaxHeight)
                track.At(i).Fail("a track within " + Num(lim::MaxHeight) + " of its start's height");
        }
    }
    if (d.track.front().kind == LevelData::SegmentKind::Gap) track.At(0).Fail("a track that starts on solid ground");
    for (size_t i = 0; i < n; ++i)
        if (auto& h = d.track[i].hole; h && (h->first < -d.halfWidth || h->second > d.halfWidth))
            track.At(i).At("gap").At("hole").Fail("a hole inside the track's width, -" + Num(d.halfWidth) +
                                                  ".." + Num(d.halfWidth));

    if (root.Has("runOut")) d.runOut = root.At("runOut").Positive(lim::MaxRunOut);
    const float length = d.TrackLength();
    d.goal = Coordinate(root.At("goal"));
    if (d.goal <= 20 || d.goal >= length)
        root.At("goal").Fail("a goal after the start (x > 20) and before the track ends (x < " + Num(length) +
                             "), got " + Num(d.goal));
    {
        float x = 0;
        for (auto& s : d.track) {
            if (s.kind == LevelData::SegmentKind::Gap && d.goal >= x && d.goal <= x + s.length)
                root.At("goal").Fail("a goal on solid ground, not over the gap at x " + Num(x));
            x += s.length;
        }
    }
    if (root.Has("boosts")) {
        const Reader b = root.At("boosts");
        for (size_t i = 0, m = b.Array(lim::MaxBoosts); i < m; ++i) {
            const Reader e = b.At(i);
            e.Object({"x", "z", "force"});
            LevelData::Boost boost{Coordinate(e.At("x")), e.Has("z") ? Coordinate(e.At("z")) : 0,
                                   e.At("force").Positive(lim::MaxForce)};
            CheckOnTrack(e, boost.x, boost.z, d);
            d.boosts.push_back(boost);
        }
    }
    if (root.Has("diamonds")) ReadDiamonds(root.At("diamonds"), d);
    if (root.Has("diamondRespawn")) d.diamondRespawn = root.At("diamondRespawn").Number(0, lim::MaxRespawn);
    if (root.Has("slideZones")) {
        const Reader z = root.At("slideZones");
        d.slideZones.emplace();
        for (size_t i = 0, m = z.Array(lim::MaxZones); i < m; ++i) d.slideZones->push_back(ReadZone(z.At(i), d));
    }
    if (root.Has("freeFallZones")) {
        const Reader z = root.At("freeFallZones");
        for (size_t i = 0, m = z.Array(lim::MaxZones); i < m; ++i) d.freeFallZones.push_back(ReadZone(z.At(i), d));
    }
    if (root.Has("bots")) {
        d.bots = root.At("bots").Int(0, 5);
        if (d.bots != 0 && d.bots != 5) root.At("bots").Fail("0 (a ride alone) or 5, got " + std::to_string(d.bots));
    }
    if (root.Has("tutorial")) d.tutorial = root.At("tutorial").Bool();
    if (root.Has("bricks")) d.bricks = root.At("bricks").Int(0, lim::MaxBricks);
    if (root.Has("picture")) {
        d.picture = root.At("picture").String();
        // A picture is a file of assets/pictures/, never a path elsewhere.
        if (d.picture.empty() || d.picture.find('/') != std::string::npos || d.picture.find('\\') != std::string::npos ||
            d.picture[0] == '.')
            root.At("picture").Fail("a file name in assets/pictures/, e.g. \"sunrise.png\"");
    }
    if (root.Has("scenery")) {
        const Reader s = root.At("scenery");
        for (size_t i = 0, m = s.Array(lim::MaxScenery); i < m; ++i) {
            const Reader e = s.At(i);
            e.Object({"kind", "x", "z", "scale"});
            LevelData::Scenery item{e.At("kind").String(), Coordinate(e.At("x")),
                                    e.At("z").Number(-lim::MaxSceneryOffset, lim::MaxSceneryOffset),
                                    e.Has("scale") ? e.At("scale").Positive(lim::MaxScale) : 1.0f};
            if (item.kind != "rock" && item.kind != "arch" && item.kind != "tree" && item.kind != "pillar")
                e.At("kind").Fail("rock, arch, tree or pillar");
            if (item.x < -50 || item.x > length + d.runOut + 50) e.At("x").Fail("an x along the track");
            d.scenery.push_back(item);
        }
    }
    if (root.Has("decorativeClouds")) d.decorativeClouds = root.At("decorativeClouds").Int(0, lim::MaxDecorativeClouds);
    if (root.Has("timeLimit")) d.timeLimit = root.At("timeLimit").Positive(lim::MaxTimeLimit);
    return d;
}
}  // namespace

float LevelData::TrackLength() const {
    float x = 0;
    for (const Segment& s : track) x += s.length;
    return x;
}

LevelData ParseLevel(const std::string& text, const std::string& file) {
    json j;
    try {
        j = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        // Also a number beyond double range, which the parser refuses as out of range.
        throw LevelError(file + ": not valid JSON (" + e.what() + ")");
    }
    return Parse(j, file);
}

LevelData LoadLevel(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw LevelError(path + ": is a folder, expected a level file");
    std::ifstream in(path);
    if (!in) throw LevelError(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseLevel(ss.str(), path);
}
