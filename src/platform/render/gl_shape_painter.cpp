/*
 * Turns a shape name into an outline of points around a centre and adds it to the batch as
 * triangles, first dark, then in the tint at a smaller radius. Knowing a name and drawing it both
 * rest on the same outline lookup, where an empty outline means an unknown name.
 */
#include "platform/render/gl_shape_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/gl_ui_batch.h"

namespace {
constexpr float Pi = 3.14159265f;

// Corners on the unit circle (centre 0, radius 1, y up), first one straight up unless turned.
std::vector<Vector2> Regular(int corners, float turnDegrees = 0) {
    std::vector<Vector2> p;
    for (int i = 0; i < corners; ++i) {
        const float a = Pi / 2 + turnDegrees * Pi / 180 + 2 * Pi * static_cast<float>(i) / static_cast<float>(corners);
        p.emplace_back(std::cos(a), std::sin(a));
    }
    return p;
}

std::vector<Vector2> Star() {
    std::vector<Vector2> p;
    for (int i = 0; i < 10; ++i) {
        const float a = Pi / 2 + Pi * static_cast<float>(i) / 5;
        // Even points are the five tips, odd ones the notches between them.
        const float r = i % 2 == 0 ? 1.0f : 0.45f;
        p.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return p;
}

// The outline of each shape, scaled so that all of them look about as large.
std::vector<Vector2> Outline(const std::string& name) {
    auto scaled = [](std::vector<Vector2> p, float s, Vector2 shift = {0, 0}) {
        for (Vector2& v : p) v = v * s + shift;
        return p;
    };
    if (name == "shape_circle") return scaled(Regular(28), 0.86f);
    if (name == "shape_triangle") return scaled(Regular(3), 1.0f, {0, -0.14f});
    // Turned by 45 degrees the corners lie on the diagonals, 0.707 each way; times 1.06 that makes
    // a half side of about 0.75, with the sides upright.
    if (name == "shape_square") return scaled(Regular(4, 45), 1.06f);
    if (name == "shape_diamond") return {{0, 1}, {-0.7f, 0}, {0, -1}, {0.7f, 0}};
    if (name == "shape_star") return scaled(Star(), 1.0f, {0, -0.05f});
    if (name == "shape_hexagon") return scaled(Regular(6, 30), 0.92f);
    return {};
}

// A fan from the centre: every outline here is star-shaped around it.
void Fill(const std::vector<Vector2>& p, Vector2 centre, float radius, Color c, GlUiBatch& batch) {
    for (size_t i = 0; i < p.size(); ++i) {
        // The modulo joins the last point to the first and closes the outline.
        const Vector2 a = centre + p[i] * radius, b = centre + p[(i + 1) % p.size()] * radius;
        batch.AddTriangle(centre, b, a, c);
    }
}
}  // namespace

bool GlShapePainter::Knows(const std::string& name) { return !Outline(name).empty(); }

bool GlShapePainter::Draw(const std::string& name, const Rect& r, Color tint, GlUiBatch& batch) {
    const std::vector<Vector2> p = Outline(name);
    if (p.empty()) return false;
    const float radius = std::min(r.width, r.height) * 0.5f;
    const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const float rim = std::max(1.5f, radius * 0.2f);
    Fill(p, centre, radius, Color(0.08f, 0.09f, 0.16f, tint.a), batch);
    // Added after the dark fill so that only its rim still shows: in a 100 by 80 rect the radius
    // is 40, the rim 8 and this fill's radius 32.
    Fill(p, centre, radius - rim, tint, batch);
    return true;
}
