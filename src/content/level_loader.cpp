#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/level_data.h"

using nlohmann::json;

namespace {
std::string Num(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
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
    Reader At(const std::string& key) const { return Reader(_v.at(key), _file, _path + "." + key); }
    Reader At(size_t i) const { return Reader(_v.at(i), _file, _path + "[" + std::to_string(i) + "]"); }
    bool Has(const std::string& key) const { return _v.contains(key); }

    void Object(const std::set<std::string>& allowed) const {
        if (!_v.is_object()) Fail("an object");
        for (auto& [k, _] : _v.items())
            if (!allowed.count(k)) {
                std::string list;
                for (auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
                Reader(_v, _file, _path + "." + k).Fail("one of the keys " + list + " (unknown key '" + k + "')");
            }
    }
    size_t Array() const {
        if (!_v.is_array()) Fail("an array");
        return _v.size();
    }
    float Number() const {
        if (!_v.is_number()) Fail("a number");
        const double d = _v.get<double>();
        if (!std::isfinite(d)) Fail("a finite number");
        return static_cast<float>(d);
    }
    float Positive() const {
        const float f = Number();
        if (!(f > 0)) Fail("a number > 0, got " + _v.dump());
        return f;
    }
    float NonNegative() const {
        const float f = Number();
        if (f < 0) Fail("a number >= 0, got " + _v.dump());
        return f;
    }
    bool Bool() const {
        if (!_v.is_boolean()) Fail("true or false");
        return _v.get<bool>();
    }
    int Int() const {
        if (!_v.is_number_integer()) Fail("a whole number");
        return _v.get<int>();
    }
    std::string String() const {
        if (!_v.is_string()) Fail("a string");
        return _v.get<std::string>();
    }
    Color Colour() const {
        const std::string s = String();
        if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            Fail("a colour like \"#2D7FF9\", got " + _v.dump());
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
        s.length = body.At("length").Positive();
        s.drop = body.At("drop").Number();
    } else if (kind == "flat") {
        body.Object({"length"});
        s.kind = LevelData::SegmentKind::Flat;
        s.length = body.At("length").Positive();
    } else if (kind == "kicker") {
        body.Object({"length", "rise"});
        s.kind = LevelData::SegmentKind::Kicker;
        s.length = body.At("length").Positive();
        s.rise = body.At("rise").Positive();
    } else {
        body.Object({"length", "drop", "cloud", "freeFall", "hole"});
        s.kind = LevelData::SegmentKind::Gap;
        s.length = body.At("length").Positive();
        s.drop = body.Has("drop") ? body.At("drop").Number() : 0;
        s.cloud = body.Has("cloud") && body.At("cloud").Bool();
        s.freeFall = body.Has("freeFall") ? body.At("freeFall").Bool() : true;
        if (body.Has("hole")) {
            const Reader h = body.At("hole");
            if (h.Array() != 2) h.Fail("[zFrom, zTo], the hole's side edges");
            const float z0 = h.At(size_t{0}).Number(), z1 = h.At(size_t{1}).Number();
            if (!(z0 < z1)) h.Fail("zFrom < zTo");
            s.hole = std::pair{z0, z1};
        }
    }
    if (!body.Has("length")) body.Fail("a \"length\"");
    return s;
}

void CheckOnTrack(const Reader& r, float x, float z, const LevelData& d) {
    if (x < 0 || x > d.TrackLength()) r.At("x").Fail("an x on the track, 0.." + Num(d.TrackLength()));
    if (std::fabs(z) > d.halfWidth) r.At("z").Fail("a z inside the track, -" + Num(d.halfWidth) + ".." +
                                                   Num(d.halfWidth));
}

LevelData::Zone ReadZone(const Reader& r, const LevelData& d) {
    r.Object({"from", "to"});
    LevelData::Zone z{r.At("from").Number(), r.At("to").Number()};
    if (!(z.to > z.from)) r.At("to").Fail("\"to\" greater than \"from\"");
    if (z.from < -50 || z.to > d.TrackLength() + d.runOut + 50) r.Fail("a zone along the track");
    return z;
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
    } catch (const json::parse_error& e) {
        throw LevelError(file + ": not valid JSON (" + e.what() + ")");
    }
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
        d.halfWidth = root.At("halfWidth").Positive();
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
    const size_t n = track.Array();
    if (n == 0) track.Fail("at least one segment");
    for (size_t i = 0; i < n; ++i) d.track.push_back(ReadSegment(track.At(i)));
    if (d.track.front().kind == LevelData::SegmentKind::Gap) track.At(0).Fail("a track that starts on solid ground");
    for (size_t i = 0; i < n; ++i)
        if (auto& h = d.track[i].hole; h && (h->first < -d.halfWidth || h->second > d.halfWidth))
            track.At(i).At("gap").At("hole").Fail("a hole inside the track's width, -" + Num(d.halfWidth) +
                                                  ".." + Num(d.halfWidth));

    if (root.Has("runOut")) d.runOut = root.At("runOut").Positive();
    const float length = d.TrackLength();
    d.goal = root.At("goal").Number();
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
        for (size_t i = 0, m = b.Array(); i < m; ++i) {
            const Reader e = b.At(i);
            e.Object({"x", "z", "force"});
            LevelData::Boost boost{e.At("x").Number(), e.Has("z") ? e.At("z").Number() : 0, e.At("force").Positive()};
            CheckOnTrack(e, boost.x, boost.z, d);
            d.boosts.push_back(boost);
        }
    }
    if (root.Has("diamonds")) {
        const Reader list = root.At("diamonds");
        for (size_t i = 0, m = list.Array(); i < m; ++i) {
            const Reader e = list.At(i);
            if (e.Has("line")) {
                e.Object({"line"});
                const Reader line = e.At("line");
                line.Object({"from", "to", "spacing"});
                auto point = [&](const char* key) {
                    const Reader p = line.At(key);
                    if (p.Array() != 2) p.Fail("[x, z]");
                    return Vector2(p.At(size_t{0}).Number(), p.At(size_t{1}).Number());
                };
                const Vector2 from = point("from"), to = point("to");
                const float spacing = line.At("spacing").Positive();
                const int count = static_cast<int>(std::floor(glm::length(to - from) / spacing + 1e-4f)) + 1;
                for (int k = 0; k < count; ++k) {
                    const Vector2 p = count == 1 ? from : from + (to - from) * (static_cast<float>(k) * spacing / glm::length(to - from));
                    CheckOnTrack(e, p.x, p.y, d);
                    d.diamonds.push_back({p.x, p.y});
                }
            } else {
                e.Object({"x", "z"});
                LevelData::Diamond dm{e.At("x").Number(), e.Has("z") ? e.At("z").Number() : 0};
                CheckOnTrack(e, dm.x, dm.z, d);
                d.diamonds.push_back(dm);
            }
        }
    }
    if (root.Has("diamondRespawn")) d.diamondRespawn = root.At("diamondRespawn").NonNegative();
    if (root.Has("slideZones")) {
        const Reader z = root.At("slideZones");
        d.slideZones.emplace();
        for (size_t i = 0, m = z.Array(); i < m; ++i) d.slideZones->push_back(ReadZone(z.At(i), d));
    }
    if (root.Has("freeFallZones")) {
        const Reader z = root.At("freeFallZones");
        for (size_t i = 0, m = z.Array(); i < m; ++i) d.freeFallZones.push_back(ReadZone(z.At(i), d));
    }
    if (root.Has("bots")) {
        d.bots = root.At("bots").Int();
        if (d.bots != 0 && d.bots != 5) root.At("bots").Fail("0 (a ride alone) or 5, got " + std::to_string(d.bots));
    }
    if (root.Has("tutorial")) d.tutorial = root.At("tutorial").Bool();
    if (root.Has("bricks")) {
        d.bricks = root.At("bricks").Int();
        if (d.bricks < 0 || d.bricks > 200) root.At("bricks").Fail("0..200 bricks");
    }
    if (root.Has("picture")) {
        d.picture = root.At("picture").String();
        // A picture is a file of assets/pictures/, never a path elsewhere.
        if (d.picture.empty() || d.picture.find('/') != std::string::npos || d.picture.find('\\') != std::string::npos ||
            d.picture[0] == '.')
            root.At("picture").Fail("a file name in assets/pictures/, e.g. \"sunrise.png\"");
    }
    if (root.Has("scenery")) {
        const Reader s = root.At("scenery");
        for (size_t i = 0, m = s.Array(); i < m; ++i) {
            const Reader e = s.At(i);
            e.Object({"kind", "x", "z", "scale"});
            LevelData::Scenery item{e.At("kind").String(), e.At("x").Number(), e.At("z").Number(),
                                    e.Has("scale") ? e.At("scale").Positive() : 1.0f};
            if (item.kind != "rock" && item.kind != "arch" && item.kind != "tree" && item.kind != "pillar")
                e.At("kind").Fail("rock, arch, tree or pillar");
            if (item.x < -50 || item.x > length + d.runOut + 50) e.At("x").Fail("an x along the track");
            d.scenery.push_back(item);
        }
    }
    if (root.Has("decorativeClouds")) {
        d.decorativeClouds = root.At("decorativeClouds").Int();
        if (d.decorativeClouds < 0 || d.decorativeClouds > 100) root.At("decorativeClouds").Fail("0..100");
    }
    if (root.Has("timeLimit")) d.timeLimit = root.At("timeLimit").Positive();
    return d;
}

LevelData LoadLevel(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw LevelError(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseLevel(ss.str(), path);
}
