/*
 * Turns the text of a level file into a LevelData, or throws a LevelError at the first value that
 * breaks a rule. LoadLevel reads the file and hands its text to ParseLevel, which walks the JSON
 * through Reader, a view of one value that carries its path for messages. The order of reading
 * matters: the half-width comes before the track, because set pieces are sized from it, and track
 * and run-out come before whatever is placed along them. Optional keys that are absent keep
 * LevelData's defaults. The height and width queries walk the finished segment list from x = 0.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/level_data.h"
#include "platform/engine/read_file.h"

using nlohmann::json;

namespace {
namespace lim = level_limits;
// Any x, z or length: within the longest level and its run-out, and so within a float.
constexpr double Far = lim::MaxTrackLength + lim::MaxRunOut + 100;

// Stream formatting drops trailing zeros: 5.5 reads as 5.5, where std::to_string would give
// 5.500000.
std::string Num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// A key or value quoted in a message, cut short so a hostile file cannot flood the line.
std::string Quote(const std::string& s) { return s.size() <= 40 ? s : s.substr(0, 40) + "..."; }

// Walks a level's JSON with the path of each value, so every error can say where it is.
// Every read is bounded: numbers to a range inside a float, whole numbers without wrapping,
// arrays and strings to a length.
class Reader {
public:
    // Holds a reference to the value and copies only the file name and the path, so the parsed
    // document must outlive every Reader made from it.
    Reader(const json& v, std::string file, std::string path) : _v(v), _file(std::move(file)), _path(std::move(path)) {}

    // Marked noreturn, so the checks below can call it and carry on as if the value were good. The
    // first failure ends the whole parse.
    [[noreturn]] void Fail(const std::string& expected) const {
        throw LevelError(_file + ": " + _path + ": expected " + expected);
    }
    const json& Value() const { return _v; }
    const std::string& Path() const { return _path; }
    // A required field: its absence is reported at the object that lacks it.
    Reader At(const std::string& key) const {
        // The test has to come first: the const operator[] of nlohmann::json has no defined result
        // for a missing key. Has is also false for a value that is no object, so that case ends
        // here too.
        if (!Has(key)) Fail("a \"" + key + "\"");
        return Reader(_v[key], _file, _path + "." + key);
    }
    Reader At(size_t i) const {
        if (!_v.is_array() || i >= _v.size()) Fail("an array of at least " + std::to_string(i + 1) + " items");
        return Reader(_v[i], _file, _path + "[" + std::to_string(i) + "]");
    }
    bool Has(const std::string& key) const { return _v.is_object() && _v.contains(key); }

    // Refuses keys outside the list, so a misspelt optional key is an error instead of a silent
    // default. The error is raised from a Reader whose path is lengthened by the bad key, which
    // makes the message point at the key itself.
    void Object(const std::set<std::string>& allowed) const {
        if (!_v.is_object()) Fail("an object");
        for (auto& [k, _] : _v.items())
            if (!allowed.count(k)) {
                std::string list;
                for (auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
                Reader(_v, _file, _path + "." + Quote(k))
                    .Fail("one of the keys " + list + " (unknown key '" + Quote(k) + "')");
            }
    }
    // Checks the size before a caller starts its loop, so an oversized list costs no work per
    // item. Callers that need a pair compare the returned size with 2.
    size_t Array(size_t most = lim::MaxDiamonds) const {
        if (!_v.is_array()) Fail("an array");
        if (_v.size() > most) Fail("at most " + std::to_string(most) + " items, got " + std::to_string(_v.size()));
        return _v.size();
    }
    // A number in [lo, hi]; the range also keeps it inside a float.
    float Number(double lo = -Far, double hi = Far) const {
        if (!_v.is_number()) Fail("a number");
        const double d = _v.get<double>();
        // Compared as a double, before narrowing, because casting a double beyond float's range is
        // undefined. The negated form would also refuse a NaN.
        if (!(d >= lo && d <= hi)) Fail("a number in " + Num(lo) + ".." + Num(hi) + ", got " + Quote(_v.dump()));
        return static_cast<float>(d);
    }
    // A number in (0, hi].
    float Positive(double hi = Far) const {
        const float f = Number(0, hi);
        // Tested again on the float: a value such as 1e-60 is above zero as a double but becomes 0
        // when narrowed, and callers divide by spacings read this way.
        if (!(f > 0)) Fail("a number > 0, got " + Quote(_v.dump()));
        return f;
    }
    float NonNegative(double hi = Far) const { return Number(0, hi); }
    bool Bool() const {
        if (!_v.is_boolean()) Fail("true or false");
        return _v.get<bool>();
    }
    // A whole number in [lo, hi], read without wrapping.
    int Int(int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max()) const {
        const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
        if (!_v.is_number_integer()) Fail("a whole number in " + range);
        bool inRange = false;
        std::int64_t n = 0;
        // The parser stores whole numbers without a minus sign as unsigned and negative ones as
        // signed, so each form is compared in its own type. Reading 4294967297 straight into an
        // int could wrap to 1; here it is refused. A number written as 5.0 is a float to the
        // parser and has already failed.
        if (_v.is_number_unsigned()) {
            const std::uint64_t u = _v.get<std::uint64_t>();
            // hi >= 0 comes first because a negative hi cast to unsigned would become a huge
            // limit. Once u <= hi holds, the cast back to signed loses nothing.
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
        // Counts bytes, so a UTF-8 letter outside ASCII uses up more than one of the allowed
        // characters.
        if (s.size() > most) Fail("at most " + std::to_string(most) + " characters");
        return s;
    }
    Color Colour() const {
        const std::string s = String();
        // Once the length, the # and the six hex digits are confirmed, std::stoul below cannot
        // throw, nor can it meet a sign or a space, which it would accept. "#2D7FF9" becomes
        // 0x2D7FF9.
        if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            Fail("a colour like \"#2D7FF9\", got " + Quote(_v.dump()));
        return Color::FromHex(static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16)));
    }

private:
    const json& _v;
    std::string _file, _path;
};

// How many diamonds a line or arc of this length and spacing holds, counted in double so a
// tiny spacing is refused rather than overflowing an int.
int DiamondCount(const Reader& at, double length, double spacing, size_t already, size_t most) {
    // Both ends count, hence the + 1: length 10 at spacing 2.5 holds 5. The small slack absorbs
    // rounding: 0.1 as a float is slightly above a tenth, so 30 / 0.1 comes to 299.999996, and
    // without the slack the last diamond of the 301 would be lost.
    const double count = std::floor(length / spacing + 1e-4) + 1;
    if (static_cast<double>(already) + count > static_cast<double>(most))
        at.Fail("at most " + std::to_string(lim::MaxDiamonds) + " diamonds in all, lines included");
    return static_cast<int>(count);
}

using Seg = LevelData::SegmentKind;

// The stretch of width a solid segment may set for itself: narrower (a bridge) or wider.
void ReadWidth(const Reader& body, LevelData::Segment& s) {
    // An absent halfWidth leaves 0 in the segment, which WidthAt reads as the level's own width.
    if (body.Has("halfWidth")) {
        s.halfWidth = body.At("halfWidth").Number();
        if (s.halfWidth < 1.5f || s.halfWidth > 12)
            body.At("halfWidth").Fail("a half-width of 1.5..12, got " + Num(s.halfWidth));
    }
    if (body.Has("center")) {
        s.center = body.At("center").Number();
        if (std::fabs(s.center) > 4.5f)
            body.At("center").Fail("a centre within the racers' reach, -4.5..4.5, got " + Num(s.center));
        // WidthAt uses the centre only together with a width of the segment's own, so a centre
        // alone would have no effect.
        if (!body.Has("halfWidth")) body.Fail("a \"halfWidth\" with the \"center\"");
    }
    // The outer edge counts, not just the two values apart: a half-width of 8 at centre 4 reaches
    // 12 and passes, while 9 at centre 4 reaches 13 and fails.
    if (std::fabs(s.center) + s.halfWidth > 12) body.Fail("a stretch within 12 of the centre line");
}

// Also makes the gaps of the slalom and the long drop. Fields it does not set keep their defaults:
// no cloud, free fall on, and the level's width.
LevelData::Segment Solid(Seg kind, float length, float drop = 0, float rise = 0) {
    LevelData::Segment s;
    s.kind = kind;
    s.length = length;
    s.drop = drop;
    s.rise = rise;
    return s;
}

// For limits that need their own wording: the value is first read with Reader's wide default
// range, then held to lo..hi, and what names it in the message.
float Bounded(const Reader& r, float lo, float hi, const std::string& what) {
    const float v = r.Number();
    if (!(v >= lo && v <= hi)) r.Fail(what + " of " + Num(lo) + ".." + Num(hi) + ", got " + r.Value().dump());
    return v;
}

float SegmentLength(const Reader& r) { return r.Number(lim::MinSegmentLength, lim::MaxSegmentLength); }

// Reads one entry of "track". A set piece of several segments (slalom, rollers, long drop)
// comes out as the plain segments it is made of.
std::vector<LevelData::Segment> ReadSegment(const Reader& r, float levelHalfWidth) {
    r.Object({"slope", "flat", "kicker", "gap", "slalom", "rollers", "longDrop"});
    // With exactly one key, begin() below is the segment's kind. An empty object has size 0 and
    // stops here, before begin() is dereferenced.
    if (r.Value().size() != 1) r.Fail("exactly one of slope, flat, kicker, gap, slalom, rollers or longDrop");
    const std::string kind = r.Value().begin().key();
    const Reader body = r.At(kind);
    // Checked ahead of the length, because Has is false for a value that is no object and the
    // message would then complain of a missing "length".
    if (!body.Value().is_object()) body.Fail("an object");
    if (!body.Has("length")) body.Fail("a \"length\"");
    LevelData::Segment s;
    if (kind == "slope") {
        body.Object({"length", "drop", "halfWidth", "center"});
        s.kind = Seg::Slope;
        s.length = SegmentLength(body.At("length"));
        s.drop = body.At("drop").Number(-lim::MaxDrop, lim::MaxDrop);
        ReadWidth(body, s);
    } else if (kind == "flat") {
        body.Object({"length", "halfWidth", "center"});
        s.kind = Seg::Flat;
        s.length = SegmentLength(body.At("length"));
        ReadWidth(body, s);
    } else if (kind == "kicker") {
        body.Object({"length", "rise", "halfWidth", "center"});
        s.kind = Seg::Kicker;
        s.length = SegmentLength(body.At("length"));
        s.rise = body.At("rise").Positive(lim::MaxRise);
        ReadWidth(body, s);
    } else if (kind == "gap") {
        body.Object({"length", "drop", "cloud", "freeFall", "hole"});
        s.kind = Seg::Gap;
        s.length = SegmentLength(body.At("length"));
        s.drop = body.Has("drop") ? body.At("drop").Number(-lim::MaxDrop, lim::MaxDrop) : 0;
        s.freeFall = body.Has("freeFall") ? body.At("freeFall").Bool() : true;
        if (body.Has("hole")) {
            const Reader h = body.At("hole");
            if (h.Array() != 2) h.Fail("[zFrom, zTo], the hole's side edges");
            // Held here to the widest half-width a level may have. ParseLevel then tests the hole
            // against this level's real width.
            const float z0 = h.At(size_t{0}).Number(-lim::MaxHalfWidth, lim::MaxHalfWidth);
            const float z1 = h.At(size_t{1}).Number(-lim::MaxHalfWidth, lim::MaxHalfWidth);
            if (!(z0 < z1)) h.Fail("zFrom < zTo");
            s.hole = std::pair{z0, z1};
        }
        // Left is the positive z side. With a half-width of 5.5, "left" covers z 1 to 5.5 and
        // "right" covers -5.5 to -1.
        if (body.Has("cloud")) {
            const Reader c = body.At("cloud");
            const json& v = c.Value();
            // A cloud on one side leaves the middle open: the straight line falls, a chosen one is caught.
            if (v.is_boolean())
                s.cloud = v.get<bool>();
            else if (v == "left")
                s.cloudSpan = std::pair{1.0f, levelHalfWidth};
            else if (v == "right")
                s.cloudSpan = std::pair{-levelHalfWidth, -1.0f};
            else
                c.Fail("true, false, \"left\" or \"right\"");
            // A span only narrows a cloud, so the cloud flag is raised along with it. It is
            // refused beside a hole, which already limits the gap to part of the width; the hole
            // has been read by now, so the test can see it.
            if (s.cloudSpan) {
                s.cloud = true;
                if (s.hole) c.Fail("a cloud across the gap, not on one side of a hole");
            }
        }
    } else if (kind == "slalom") {
        // Holes on alternating sides, each followed by solid ground.
        body.Object({"length", "drop", "holes", "holeLength", "holeWidth", "first"});
        const float length = SegmentLength(body.At("length"));
        const float drop = body.Has("drop") ? body.At("drop").Number(-lim::MaxDrop, lim::MaxDrop) : 0;
        const Reader holes = body.At("holes");
        const int n = holes.Int();
        // The lower bound also protects the divisions by n below.
        if (n < 1 || n > 20) holes.Fail("1..20 holes, got " + std::to_string(n));
        const float holeLength = body.Has("holeLength") ? SegmentLength(body.At("holeLength")) : 8;
        // At least a quarter of the length stays solid, so the spacers keep a positive length.
        // Four holes of 8 in a length of 80 take 32 of the 60 allowed.
        if (holeLength * static_cast<float>(n) > length * 0.75f)
            body.At("holeLength")
                .Fail("holes that leave a quarter of the length solid, at most " +
                      Num(length * 0.75f / static_cast<float>(n)));
        // The upper limit leaves at least 1.5 of solid ground beside a hole: at a half-width of
        // 5.5 the track is 11 wide and a hole at most 9.5. The default hole takes one half of the
        // track.
        const float holeWidth = body.Has("holeWidth")
                                    ? Bounded(body.At("holeWidth"), 1, 2 * levelHalfWidth - 1.5f, "a hole width")
                                    : levelHalfWidth;
        bool left = true;
        if (body.Has("first")) {
            const std::string f = body.At("first").String();
            if (f != "left" && f != "right") body.At("first").Fail("\"left\" or \"right\"");
            left = f == "left";
        }
        // Solid length after each hole. Length 80 with four holes of 8 gives (80 - 32) / 4 = 12,
        // so the pieces add up to the full length again.
        const float spacer = (length - holeLength * static_cast<float>(n)) / static_cast<float>(n);
        std::vector<LevelData::Segment> out;
        for (int k = 0; k < n; ++k, left = !left) {
            // The drop is shared out by length, so the slalom falls evenly. A drop of 20 over 80
            // gives each hole of 8 a drop of 2 and each spacer of 12 a drop of 3, and four such
            // pairs make 20.
            LevelData::Segment gap = Solid(Seg::Gap, holeLength, drop * holeLength / length);
            // A hole starts at one edge and reaches inward by its width. At half-width 5.5 and
            // hole width 7, a left hole covers z -1.5 to 5.5 and a right one -5.5 to 1.5, so the
            // two overlap around the centre line.
            gap.hole = left ? std::pair{levelHalfWidth - holeWidth, levelHalfWidth}
                            : std::pair{-levelHalfWidth, -levelHalfWidth + holeWidth};
            out.push_back(gap);
            out.push_back(Solid(Seg::Slope, spacer, drop * spacer / length));
        }
        return out;
    } else if (kind == "rollers") {
        // Humps on a falling line; each hump is four short slopes tracing a smooth bump.
        body.Object({"length", "drop", "count", "height"});
        const float length = SegmentLength(body.At("length"));
        const float drop = body.Has("drop") ? body.At("drop").Number(-lim::MaxDrop, lim::MaxDrop) : 0;
        const Reader count = body.At("count");
        const int n = count.Int();
        if (n < 1 || n > 40) count.Fail("1..40 humps, got " + std::to_string(n));
        const float height = Bounded(body.At("height"), 0.2f, 5, "a hump height");
        // Each hump is cut into four slopes, so a hump of 3 still gives slopes of 0.75, above
        // MinSegmentLength.
        if (length / static_cast<float>(n) < 3)
            body.At("count").Fail("humps at least 3 long, at most " + Num(std::floor(length / 3)));
        constexpr int Steps = 4;
        const int parts = n * Steps;
        // Height after i parts, relative to the start: the even fall plus a squared sine, which
        // over the four steps of a hump is 0, 0.5, 1 and 0.5 times the height. The remainder i %
        // Steps restarts the bump at every hump and makes it exactly 0 at the joints.
        auto at = [&](int i) {
            const float t = static_cast<float>(i) / static_cast<float>(parts);
            const float bump = std::sin(3.14159265f * static_cast<float>(i % Steps) / Steps);
            return -drop * t + height * bump * bump;
        };
        std::vector<LevelData::Segment> out;
        // Each slope drops by the difference of two heights, so the drops sum to the requested
        // one. Length 40, drop 8, two humps of height 1: the heights start 0, -0.5, -1, -2.5, -4,
        // giving drops of 0.5, 0.5, 1.5 and 1.5 for the first hump. A hump steep enough yields
        // negative drops, which climb.
        for (int i = 0; i < parts; ++i)
            out.push_back(Solid(Seg::Slope, length / static_cast<float>(parts), at(i) - at(i + 1)));
        return out;
    } else {
        // A high kicker over a deep gap into a steep landing: a long flight.
        body.Object({"length", "rise", "drop", "landing"});
        const float length = Bounded(body.At("length"), 4, 60, "a gap length");
        const float rise = Bounded(body.At("rise"), 1, 10, "a kicker rise");
        const float drop = Bounded(body.At("drop"), 2, 80, "a drop");
        const float landing = body.Has("landing") ? Bounded(body.At("landing"), 10, 200, "a landing length") : 40;
        // A kicker's rise is not carried into the next segment, so this drop counts from the
        // kicker's foot. With rise 5 and drop 20, the landing begins 25 below the lip.
        LevelData::Segment gap = Solid(Seg::Gap, length, drop);
        // The kicker has a fixed length of 12. The landing falls 0.6 for each unit of length, so
        // the default of 40 drops 24.
        return {Solid(Seg::Kicker, 12, 0, rise), gap, Solid(Seg::Slope, landing, landing * 0.6f)};
    }
    return {s};
}

LevelData::Outcome ReadOutcome(const Reader& r) {
    r.Object({"result", "place"});
    LevelData::Outcome o;
    o.result = r.At("result").String();
    if (o.result != "win" && o.result != "fail") r.At("result").Fail("\"win\" or \"fail\"");
    if (r.Has("place")) {
        const Reader p = r.At("place");
        auto place = [](const Reader& v) {
            const int n = v.Int();
            // Six places: the player and at most five bots.
            if (n < 1 || n > 6) v.Fail("a place of 1..6, got " + std::to_string(n));
            return n;
        };
        if (p.Value().is_array()) {
            if (p.Array() != 2) p.Fail("[best, worst], a range of places");
            o.place = std::pair{place(p.At(size_t{0})), place(p.At(size_t{1}))};
            if (o.place->first > o.place->second) p.Fail("best <= worst");
        } else {
            // A single place is stored as a range of one, 3 as {3, 3}, so Matches needs just one
            // comparison.
            const int n = place(p);
            o.place = std::pair{n, n};
        }
        if (o.result != "win") p.Fail("no place: only a win has one");
    }
    return o;
}

// Needs the track and the half-width already in d. Both ends are inclusive, and z is held to the
// level's half-width, not to that of a narrower stretch at this x.
void CheckOnTrack(const Reader& r, float x, float z, const LevelData& d) {
    // A line or an arc has no x or z of its own: its entry is what is wrong.
    auto where = [&](const char* key) { return r.Has(key) ? r.At(key) : r; };
    if (x < 0 || x > d.TrackLength()) where("x").Fail("an x on the track, 0.." + Num(d.TrackLength()));
    if (std::fabs(z) > d.halfWidth) where("z").Fail("a z inside the track, -" + Num(d.halfWidth) + ".." + Num(d.halfWidth));
}

LevelData::Zone ReadZone(const Reader& r, const LevelData& d) {
    r.Object({"from", "to"});
    LevelData::Zone z{r.At("from").Number(), r.At("to").Number()};
    if (!(z.to > z.from)) r.At("to").Fail("\"to\" greater than \"from\"");
    // Zones may begin up to 50 before the start and end up to 50 past the run-out: with a track of
    // 300 and a run-out of 80, from -50 to 430. The run-out must therefore be read before any
    // zone.
    if (z.from < -50 || z.to > d.TrackLength() + d.runOut + 50) r.Fail("a zone along the track");
    return z;
}
}  // namespace

// Adds the lengths as floats in list order, as the two walks below do, so the end of the track is
// the same x in all three.
float LevelData::TrackLength() const {
    float x = 0;
    for (const Segment& s : track) x += s.length;
    return x;
}

float LevelData::GroundY(float at) const {
    float x = 0, y = 0;
    for (const Segment& s : track) {
        // Share of this segment already covered. The clamp gives an x before the start the
        // starting height; the division relies on lengths above zero.
        const float t = std::clamp((at - x) / s.length, 0.0f, 1.0f);
        // A joint belongs to the segment that begins there, so x at the end of a kicker gives the
        // height of what follows, not of the lip.
        if (at < x + s.length) {
            if (s.kind == SegmentKind::Slope) return y - s.drop * t;
            if (s.kind == SegmentKind::Kicker) return y + s.rise * t;
            return y;
        }
        // Slopes and gaps lower what follows, but a kicker leaves no trace past its lip. With a
        // slope of 100 dropping 20, a kicker of 10 rising 3 and a gap dropping 5, x 105 lies at
        // -18.5, the whole gap at -20 and the ground after it at -25.
        if (s.kind == SegmentKind::Slope || s.kind == SegmentKind::Gap) y -= s.drop;
        x += s.length;
    }
    // Past the last segment the ground stays level at the final height.
    return y;
}

std::pair<float, float> LevelData::WidthAt(float at) const {
    float x = 0;
    for (const Segment& s : track) {
        // Gaps carry no width of their own, so over them, as past the end of the track, the answer
        // is the level's width centred on 0.
        if (at < x + s.length) return s.halfWidth > 0 ? std::pair{s.halfWidth, s.center} : std::pair{halfWidth, 0.0f};
        x += s.length;
    }
    return {halfWidth, 0.0f};
}

bool LevelData::Outcome::Matches(const std::string& got, std::optional<int> gotPlace) const {
    if (got != result) return false;
    // With no place expected, the result alone decides. When one is expected, a run without a
    // place does not match.
    if (!place) return true;
    return gotPlace && *gotPlace >= place->first && *gotPlace <= place->second;
}

// Gives, for example, "fail", "win place 2" or "win place 1-3".
std::string LevelData::Outcome::Describe() const {
    std::string s = result;
    if (place)
        s += place->first == place->second ? " place " + std::to_string(place->first)
                                           : " place " + std::to_string(place->first) + "-" + std::to_string(place->second);
    return s;
}

const std::vector<std::string>& SceneryKinds() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<std::string> kinds = {"rock", "arch",     "tree", "pillar", "cactus",
                                                   "palm", "lollipop", "lamp", "crystal"};
    return kinds;
}

bool IsSceneryKind(const std::string& kind) {
    const auto& k = SceneryKinds();
    return std::find(k.begin(), k.end(), kind) != k.end();
}

std::string SceneryKindList() {
    std::string list;
    for (const auto& k : SceneryKinds()) list += (list.empty() ? "" : ", ") + k;
    return list;
}

LevelData ParseLevel(const std::string& text, const std::string& file) {
    // Declared outside the try because root and the Readers made from it refer into it for the
    // rest of the function.
    json j;
    try {
        // No callback, exceptions on, comments allowed. Only parsing is wrapped: the catch turns
        // the library's exception into a LevelError, the type the file watcher catches.
        j = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        // Also a number beyond double range, which the parser refuses as out of range.
        throw LevelError(file + ": not valid JSON (" + e.what() + ")");
    }
    const Reader root(j, file, "$");
    root.Object({"name",      "world",          "theme",      "halfWidth",     "track",   "boosts",
                 "diamonds",  "diamondRespawn", "slideZones", "freeFallZones", "goal",    "runOut",
                 "bots",      "tutorial",       "bricks",     "picture",       "scenery", "decorativeClouds",
                 "timeLimit", "expect"});
    LevelData d;
    d.file = file;
    // Both required keys are checked first, so a missing goal is reported before the contents of a
    // long track.
    for (const char* required : {"track", "goal"})
        if (!root.Has(required)) root.Fail(std::string("a \"") + required + "\"");
    if (root.Has("name")) d.name = root.At("name").String();
    if (root.Has("world")) d.world = root.At("world").String();
    if (root.Has("halfWidth")) {
        // Must be read ahead of the track: ReadSegment sizes side clouds and slalom holes from it.
        d.halfWidth = root.At("halfWidth").Positive(lim::MaxHalfWidth);
        if (d.halfWidth < 4.5f) root.At("halfWidth").Fail("at least 4.5, the lane's half-width");
    }
    if (root.Has("theme")) {
        const Reader t = root.At("theme");
        t.Object({"skyTop", "skyBottom", "fog", "track", "edges", "sides", "scenery", "ground"});
        // Pairs each key with the field it fills, so a theme may name just a few colours and the
        // others keep their defaults. A new colour needs an entry here and in the list of allowed
        // keys above.
        const std::pair<const char*, Color*> colours[] = {{"skyTop", &d.theme.skyTop},   {"skyBottom", &d.theme.skyBottom},
                                                          {"fog", &d.theme.fog},         {"track", &d.theme.track},
                                                          {"edges", &d.theme.edges},     {"sides", &d.theme.sides},
                                                          {"scenery", &d.theme.scenery}, {"ground", &d.theme.ground}};
        for (auto& [key, out] : colours)
            if (t.Has(key)) *out = t.At(key).Colour();
    }
    const Reader track = root.At("track");
    const size_t n = track.Array(lim::MaxTrackEntries);
    if (n == 0) track.Fail("at least one segment");
    // Running end of the track, kept in double so that up to a thousand additions do not drift.
    // The limits are tested after each segment, so a track that dips too deep is refused even if
    // it climbs back later.
    double trackX = 0, trackY = 0;
    for (size_t i = 0; i < n; ++i) {
        const Reader entry = track.At(i);
        for (LevelData::Segment& s : ReadSegment(entry, d.halfWidth)) {
            trackX += s.length;
            // Kickers add nothing, in line with GroundY.
            trackY += s.kind == Seg::Kicker ? 0 : -s.drop;
            if (trackX > lim::MaxTrackLength) entry.Fail("a track at most " + Num(lim::MaxTrackLength) + " long in all");
            if (std::fabs(trackY) > lim::MaxHeight)
                entry.Fail("a track within " + Num(lim::MaxHeight) + " of its start's height");
            // Tested before the push, and for each part of a set piece, since one rollers entry
            // alone may bring 160 segments.
            if (d.track.size() >= lim::MaxSegments)
                entry.Fail("a track of at most " + std::to_string(lim::MaxSegments) +
                           " segments, set pieces counted by their parts");
            // Only a plain gap can fail here: slalom holes are cut from the half-width and lie
            // within it. That is why the message may look up "gap" and "hole" in the entry.
            if (auto& h = s.hole; h && (h->first < -d.halfWidth || h->second > d.halfWidth))
                entry.At("gap").At("hole").Fail("a hole inside the track's width, -" + Num(d.halfWidth) + ".." +
                                                Num(d.halfWidth));
            d.track.push_back(s);
        }
    }
    // A slalom opens with a hole, so it cannot be the first entry either. front() exists because
    // the track is not empty and ReadSegment returns at least one segment.
    if (d.track.front().kind == LevelData::SegmentKind::Gap) track.At(0).Fail("a track that starts on solid ground");

    // Read ahead of the zones and the scenery, whose far limit includes it.
    if (root.Has("runOut")) d.runOut = root.At("runOut").Positive(lim::MaxRunOut);
    const float length = d.TrackLength();
    d.goal = root.At("goal").Number();
    if (d.goal <= 20 || d.goal >= length)
        root.At("goal").Fail("a goal after the start (x > 20) and before the track ends (x < " + Num(length) + "), got " +
                             Num(d.goal));
    {
        float x = 0;
        for (auto& s : d.track) {
            // Both edges count as the gap: one from x 100 to 115 refuses a goal at 100 and at 115.
            // A gap with a partial hole is refused as well, whatever ground remains beside it.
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
            // Without a z the boost sits on the centre line.
            LevelData::Boost boost{e.At("x").Number(), e.Has("z") ? e.At("z").Number() : 0,
                                   e.At("force").Positive(lim::MaxForce)};
            CheckOnTrack(e, boost.x, boost.z, d);
            d.boosts.push_back(boost);
        }
    }
    if (root.Has("diamonds")) {
        const Reader list = root.At("diamonds");
        for (size_t i = 0, m = list.Array(lim::MaxDiamonds); i < m; ++i) {
            const Reader e = list.At(i);
            // The ends of a line or an arc lie on the track, so every diamond between them does.
            auto end = [&](const Reader& body, const char* key) {
                const Reader p = body.At(key);
                if (p.Array() != 2) p.Fail("[x, z]");
                // A point on the ground plan: the vector's y holds the track's z, not a height.
                const Vector2 v(p.At(size_t{0}).Number(), p.At(size_t{1}).Number());
                if (v.x < 0 || v.x > d.TrackLength()) p.At(size_t{0}).Fail("an x on the track, 0.." + Num(d.TrackLength()));
                if (std::fabs(v.y) > d.halfWidth)
                    p.At(size_t{1}).Fail("a z inside the track, -" + Num(d.halfWidth) + ".." + Num(d.halfWidth));
                return v;
            };
            // Rounding may carry the last of a row a hair past its end: keep it on the track.
            auto onTrack = [&](Vector2 p) {
                return Vector2(std::clamp(p.x, 0.0f, d.TrackLength()), std::clamp(p.y, -d.halfWidth, d.halfWidth));
            };
            if (e.Has("arc")) {
                // Diamonds along a jump's flight: a parabola over the straight line between its ends.
                e.Object({"arc"});
                const Reader arc = e.At("arc");
                arc.Object({"from", "to", "height", "spacing"});
                const Vector2 from = end(arc, "from"), to = end(arc, "to");
                // Also guarantees a length above zero for the division by len below.
                if (!(to.x > from.x)) arc.At("to").Fail("an end further down the track than the start");
                const float height = Bounded(arc.At("height"), 0, 30, "a height");
                const float spacing = arc.At("spacing").Positive();
                const float len = glm::length(to - from);
                // An arc has a limit of its own, tested in double before the count is turned into
                // an int. DiamondCount then applies the limit for the whole level.
                if (std::floor(static_cast<double>(len) / spacing + 1e-4) + 1 > 200)
                    arc.At("spacing").Fail("at most 200 diamonds in an arc");
                const int count = DiamondCount(e, len, spacing, d.diamonds.size(), lim::MaxDiamonds);
                // The ends float 0.9 above the ground beneath them, so an arc may start and land
                // at different heights.
                const float y0 = d.GroundY(from.x) + 0.9f, y1 = d.GroundY(to.x) + 0.9f;
                for (int k = 0; k < count; ++k) {
                    // Diamonds are set by spacing from the start and not stretched to reach the
                    // end: length 10 at spacing 3 puts them at 0, 3, 6 and 9.
                    const float t = count == 1 ? 0 : static_cast<float>(k) * spacing / len;
                    const Vector2 p = onTrack(from + (to - from) * t);
                    // 4 * height * t * (1 - t) is 0 at both ends and peaks halfway: a height of 5
                    // adds 3.75 at t = 0.25 and 5 at t = 0.5, on top of the straight line from y0
                    // to y1.
                    d.diamonds.push_back({p.x, p.y, y0 + (y1 - y0) * t + 4 * height * t * (1 - t)});
                }
            } else if (e.Has("line")) {
                e.Object({"line"});
                const Reader line = e.At("line");
                line.Object({"from", "to", "spacing"});
                const Vector2 from = end(line, "from"), to = end(line, "to");
                const float spacing = line.At("spacing").Positive();
                const int count = DiamondCount(e, glm::length(to - from), spacing, d.diamonds.size(), lim::MaxDiamonds);
                for (int k = 0; k < count; ++k) {
                    // A line may start and end at the same point. It then holds one diamond, and
                    // the special case avoids dividing 0 by 0.
                    const Vector2 p = onTrack(
                        count == 1 ? from : from + (to - from) * (static_cast<float>(k) * spacing / glm::length(to - from)));
                    d.diamonds.push_back({p.x, p.y, std::nullopt});
                }
            } else {
                e.Object({"x", "z"});
                // Called for its check alone: length 0 counts as one diamond, which must still fit
                // in the level's total.
                DiamondCount(e, 0, 1, d.diamonds.size(), lim::MaxDiamonds);
                LevelData::Diamond dm{e.At("x").Number(), e.Has("z") ? e.At("z").Number() : 0, std::nullopt};
                CheckOnTrack(e, dm.x, dm.z, d);
                d.diamonds.push_back(dm);
            }
        }
    }
    if (root.Has("diamondRespawn")) d.diamondRespawn = root.At("diamondRespawn").NonNegative(lim::MaxRespawn);
    if (root.Has("slideZones")) {
        const Reader z = root.At("slideZones");
        // Set even when the list is empty: an empty list means that no part slides, while an
        // absent key leaves the whole track sliding.
        d.slideZones.emplace();
        for (size_t i = 0, m = z.Array(lim::MaxZones); i < m; ++i) d.slideZones->push_back(ReadZone(z.At(i), d));
    }
    if (root.Has("freeFallZones")) {
        const Reader z = root.At("freeFallZones");
        for (size_t i = 0, m = z.Array(lim::MaxZones); i < m; ++i) d.freeFallZones.push_back(ReadZone(z.At(i), d));
    }
    if (root.Has("bots")) {
        d.bots = root.At("bots").Int(0, 5);
        // The range 0..5 has already been checked; this removes the values between, so a race has
        // a full field or no bots.
        if (d.bots != 0 && d.bots != 5) root.At("bots").Fail("0 (a ride alone) or 5, got " + std::to_string(d.bots));
    }
    if (root.Has("tutorial")) d.tutorial = root.At("tutorial").Bool();
    if (root.Has("bricks")) d.bricks = root.At("bricks").Int(0, lim::MaxBricks);
    if (root.Has("picture")) {
        // Both kinds of slash are refused on every platform, and the leading dot rules out "..".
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
            LevelData::Scenery item{e.At("kind").String(), e.At("x").Number(),
                                    e.At("z").Number(-lim::MaxSceneryOffset, lim::MaxSceneryOffset),
                                    e.Has("scale") ? e.At("scale").Positive(lim::MaxScale) : 1.0f};
            if (!IsSceneryKind(item.kind)) e.At("kind").Fail(SceneryKindList());
            // The same margin of 50 at either end as for zones.
            if (item.x < -50 || item.x > length + d.runOut + 50) e.At("x").Fail("an x along the track");
            d.scenery.push_back(item);
        }
    }
    if (root.Has("decorativeClouds")) d.decorativeClouds = root.At("decorativeClouds").Int(0, lim::MaxDecorativeClouds);
    if (root.Has("timeLimit")) d.timeLimit = root.At("timeLimit").Positive(lim::MaxTimeLimit);
    if (root.Has("expect")) {
        const Reader e = root.At("expect");
        e.Object({"autopilot", "noSteer"});
        // Either expectation may be given without the other; an absent one stays empty.
        if (e.Has("autopilot")) d.expectAutopilot = ReadOutcome(e.At("autopilot"));
        if (e.Has("noSteer")) d.expectNoSteer = ReadOutcome(e.At("noSteer"));
    }
    return d;
}

LevelData LoadLevel(const std::string& path) {
    std::error_code ec;
    // Gives a folder a message of its own. With the error_code, a path that does not exist returns
    // false here instead of throwing, and the read below reports it.
    if (std::filesystem::is_directory(path, ec)) throw LevelError(path + ": is a folder, expected a level file");
    ReadFailure why{};
    const auto text = ReadWholeFile(path, &why);
    if (!text) throw LevelError(path + ": " + Describe(why));
    // The path is kept as the level's file, which the file watcher uses to check and reload it.
    return ParseLevel(*text, path);
}
