#include "content/skyline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace skyline {
namespace {
enum class Kind { Peaks, Mesas, Hills, Headlands, Towers, Volcanoes };

Kind KindOf(const std::string& world) {
    auto has = [&](const char* s) { return world.find(s) != std::string::npos; };
    if (has("Desert") || has("Canyon")) return Kind::Mesas;
    if (has("Candy")) return Kind::Hills;
    if (has("Coast")) return Kind::Headlands;
    if (has("Neon") || has("City")) return Kind::Towers;
    if (has("Volcano")) return Kind::Volcanoes;
    return Kind::Peaks;
}

// A fixed sequence of numbers in [0, 1), the same on every machine.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : _s(seed * 2654435761u + 1) {}
    float Next() {
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        return static_cast<float>(_s % 10000u) / 10000.0f;
    }
    float Between(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t _s;
};

constexpr float LowestTopDegrees = 0.7f;  // no top of a range of scale 1 is lower
// Low ranges: every degree of height is a band of pixels across the whole screen.
constexpr float NearScale = 0.75f;

struct Point {
    float angle;   // degrees round the ring
    float height;  // degrees above the eye
};

// The top line of one range, all the way round: from 0 to 360 degrees, ending as it began.
std::vector<Point> Outline(Kind kind, float scale, std::uint32_t seed) {
    Dice dice(seed);
    std::vector<Point> top;
    const float low = LowestTopDegrees * scale;
    float a = 0;
    auto add = [&](float angle, float height) { top.push_back({angle, height}); };
    while (a < 360) {
        switch (kind) {
            case Kind::Peaks: {
                const float w = dice.Between(5, 9);
                add(a, dice.Between(0.8f, 1.3f) * scale);
                add(a + w * dice.Between(0.4f, 0.6f), dice.Between(2.2f, 4.2f) * scale);
                a += w;
                break;
            }
            case Kind::Mesas: {
                add(a, low);
                a += dice.Between(3, 8);
                const float h = dice.Between(1.8f, 3.2f) * scale, w = dice.Between(3, 9);
                add(a, low);
                add(a + 0.5f, h);
                if (dice.Next() < 0.5f) {  // a step down off one side
                    add(a + w * 0.6f, h);
                    add(a + w * 0.6f + 0.3f, h * 0.7f);
                }
                add(a + w, h * (top.back().height < h ? 0.7f : 1.0f));
                add(a + w + 0.5f, low);
                a += w + 0.5f;
                break;
            }
            case Kind::Hills: {
                const float w = dice.Between(7, 14), h = dice.Between(1.2f, 2.6f) * scale;
                for (int k = 0; k < 5; ++k) add(a + w * k / 5.0f, low + (h - low) * std::sin(3.1416f * k / 5.0f));
                a += w;
                break;
            }
            case Kind::Headlands: {
                // A long gentle rise out of the sea, ending in a cliff; now and then a lighthouse.
                const float w = dice.Between(9, 16), h = dice.Between(1.3f, 2.3f) * scale;
                add(a, low);
                add(a + w * 0.5f, low + (h - low) * 0.7f);
                add(a + w * 0.9f, h);
                if (dice.Next() < 0.3f) {
                    add(a + w * 0.92f, h);
                    add(a + w * 0.92f, h + 1.1f * scale);
                    add(a + w * 0.95f, h + 1.1f * scale);
                    add(a + w * 0.95f, h);
                }
                add(a + w, low);
                a += w + dice.Between(2, 6);
                break;
            }
            case Kind::Towers: {
                const float w = dice.Between(0.8f, 2.2f), h = dice.Between(1.2f, 4.6f) * scale;
                add(a, low);
                add(a, h);
                add(a + w, h);
                add(a + w, low);
                a += w + dice.Between(0, 1.2f);
                break;
            }
            case Kind::Volcanoes: {
                // Now and then a cone with a flat crater, else a low broken ridge.
                if (dice.Next() < 0.35f) {
                    const float w = dice.Between(12, 18), h = dice.Between(2.8f, 4.0f) * scale;
                    add(a, low);
                    add(a + w * 0.44f, h);
                    add(a + w * 0.5f, h * 0.94f);
                    add(a + w * 0.56f, h);
                    a += w;
                } else {
                    add(a, low);
                    add(a + 2, dice.Between(1.0f, 1.7f) * scale);
                    a += dice.Between(4, 7);
                }
                break;
            }
        }
    }
    // Closed where it began, then fitted to the full turn, so the ring shows no seam.
    add(a, top.front().height);
    for (Point& p : top) p.angle *= 360 / a;
    return top;
}

Color Mix(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
}

struct Palette {
    Color body, top;  // the range's own colour, and the colour its highest tops reach
};

Palette PaletteOf(Kind kind, const LevelTheme& t) {
    switch (kind) {
        case Kind::Peaks: return {Mix(t.sides, t.scenery, 0.35f), t.track};  // snow on the tops
        case Kind::Mesas: return {Mix(t.sides, t.ground, 0.5f), t.sides};
        case Kind::Hills: return {Mix(t.scenery, t.ground, 0.5f), Mix(t.scenery, t.track, 0.3f)};
        case Kind::Headlands: return {Mix(t.scenery, t.ground, 0.5f), Mix(t.scenery, t.sides, 0.5f)};
        case Kind::Towers: return {Mix(t.ground, t.sides, 0.45f), t.scenery};   // lit tops
        case Kind::Volcanoes: return {Mix(t.scenery, t.sides, 0.4f), t.edges};  // glowing craters
    }
    return {t.sides, t.track};
}

// One range as a band: a foot vertex and a top vertex for every point of its outline.
void AddRange(Mesh& mesh, const std::vector<Point>& outline, float radius, float footDegrees, Palette colours, Color haze) {
    float highest = 0;
    for (const Point& p : outline) highest = std::max(highest, p.height);
    const float foot = radius * std::tan(footDegrees * Math::Deg2Rad);
    const Color footColour = Mix(colours.body, haze, 0.35f);
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (const Point& p : outline) {
        const float a = (p.angle + 180) * Math::Deg2Rad;  // the ring's ends meet behind the start
        const Vector3 out(std::cos(a), 0, std::sin(a));
        const float t = std::pow(
            std::clamp((p.height - LowestTopDegrees) / std::max(highest - LowestTopDegrees, 0.01f), 0.0f, 1.0f), 2.0f);
        mesh.positions.push_back(out * radius + Vector3(0, foot, 0));
        mesh.positions.push_back(out * radius + Vector3(0, radius * std::tan(p.height * Math::Deg2Rad), 0));
        mesh.colors.push_back(footColour);
        mesh.colors.push_back(Mix(colours.body, colours.top, t));
        mesh.normals.push_back(-out);
        mesh.normals.push_back(-out);
    }
    for (std::uint32_t i = 0; i + 1 < outline.size(); ++i) {
        if (outline[i + 1].angle <= outline[i].angle) continue;  // a sheer edge: nothing to draw
        const std::uint32_t f0 = first + 2 * i, t0 = f0 + 1, f1 = f0 + 2, t1 = f0 + 3;
        // Clockwise as seen from the middle of the ring.
        mesh.indices.insert(mesh.indices.end(), {f0, f1, t1, f0, t1, t0});
    }
}
}  // namespace

MeshPtr BuildMesh(const LevelData& level) {
    const Kind kind = KindOf(level.world);
    const LevelTheme& t = level.theme;
    auto mesh = std::make_shared<::Mesh>();
    mesh->name = "SkylineMesh";
    const Palette near = PaletteOf(kind, t);
    // The far range: taller, and paler with the distance.
    const Palette far{Mix(near.body, t.skyBottom, 0.45f), Mix(near.top, t.skyBottom, 0.45f)};
    const float farScale = NearScale * (kind == Kind::Towers ? 1.4f : 1.5f);
    // Near first: where it stands in front, the far range behind it is never shaded.
    // The far range stands on the near one's lowest tops, not below them: only what shows is drawn.
    AddRange(*mesh, Outline(kind, NearScale, 7), NearRadius, -FootDegrees, near, t.fog);
    AddRange(*mesh, Outline(kind, farScale, 19), FarRadius, LowestTopDegrees * NearScale * 0.8f, far, t.fog);
    return mesh;
}
}  // namespace skyline
