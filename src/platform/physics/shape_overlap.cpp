#include "platform/physics/shape_overlap.h"

#include <algorithm>
#include <cmath>

// Everything is worked in double: the inputs are floats, so the only rounding left is far
// below Band, and near-parallel edge axes can be normalised without losing the answer.
namespace {
using D3 = glm::dvec3;
using Verdict = ShapeOverlap::Verdict;
constexpr double Band = ShapeOverlap::Band;

// Cross axes of exactly parallel edges vanish; they are never needed to separate.
constexpr double Degenerate = 1e-24;

Verdict FromDistance(double d) {
    if (d < -Band) return Verdict::Overlap;
    if (d > Band) return Verdict::Apart;
    return Verdict::Unsure;
}

struct Frame {
    D3 center;
    D3 axis[3];
    explicit Frame(const ShapeOverlap::Box& b) : center(b.center) {
        for (int i = 0; i < 3; ++i) axis[i] = D3(b.axes[i]);
    }
};

D3 Core(const ShapeOverlap::Box& b) { return glm::max(D3(b.half) - static_cast<double>(b.margin), D3(0)); }

double Radius(const Frame& f, const D3& half, const D3& l) {
    return half.x * std::abs(glm::dot(f.axis[0], l)) + half.y * std::abs(glm::dot(f.axis[1], l)) +
           half.z * std::abs(glm::dot(f.axis[2], l));
}

// The largest gap between two boxes along the axes that separate any two boxes that do
// not meet: negative when they do.
double BoxGap(const Frame& a, const D3& ha, const Frame& b, const D3& hb) {
    const D3 t = b.center - a.center;
    double gap = -INFINITY;
    auto along = [&](D3 l) {
        const double len2 = glm::dot(l, l);
        if (len2 < Degenerate) return;
        l /= std::sqrt(len2);
        gap = std::max(gap, std::abs(glm::dot(t, l)) - Radius(a, ha, l) - Radius(b, hb, l));
    };
    for (int i = 0; i < 3; ++i) along(a.axis[i]);
    for (int i = 0; i < 3; ++i) along(b.axis[i]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) along(glm::cross(a.axis[i], b.axis[j]));
    return gap;
}

// The same for a box and a triangle (its plane, the box's faces and the edge pairs).
double TriangleGap(const Frame& f, const D3& half, const ShapeOverlap::Triangle& tri) {
    const D3 v[3] = {D3(tri.a) - f.center, D3(tri.b) - f.center, D3(tri.c) - f.center};
    const D3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    double gap = -INFINITY;
    auto along = [&](D3 l) {
        const double len2 = glm::dot(l, l);
        if (len2 < Degenerate) return;
        l /= std::sqrt(len2);
        const double p0 = glm::dot(v[0], l), p1 = glm::dot(v[1], l), p2 = glm::dot(v[2], l);
        const double lo = std::min({p0, p1, p2}), hi = std::max({p0, p1, p2});
        gap = std::max(gap, std::max(lo, -hi) - Radius(f, half, l));
    };
    along(glm::cross(e[0], e[1]));
    for (int i = 0; i < 3; ++i) along(f.axis[i]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) along(glm::cross(f.axis[i], e[j]));
    return gap;
}

D3 ClosestOnTriangle(const D3& p, const D3& a, const D3& b, const D3& c) {
    const D3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const D3 bp = p - b;
    const double d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const D3 cp = p - c;
    const double d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}
}  // namespace

ShapeOverlap::Verdict ShapeOverlap::Test(const Sphere& s, const Sphere& t) {
    return FromDistance(glm::length(D3(s.center) - D3(t.center)) - (double(s.radius) + t.radius));
}

ShapeOverlap::Verdict ShapeOverlap::Test(const Sphere& s, const Box& b) {
    const Frame f(b);
    const D3 d = D3(s.center) - f.center;
    const D3 p(glm::dot(d, f.axis[0]), glm::dot(d, f.axis[1]), glm::dot(d, f.axis[2]));
    const D3 core = Core(b);
    const D3 outside = glm::max(glm::abs(p) - core, D3(0));
    const double reach = double(s.radius) + b.margin;
    if (outside == D3(0)) {  // the centre is inside the core
        const D3 inside = core - glm::abs(p);
        return FromDistance(-reach - std::min({inside.x, inside.y, inside.z}));
    }
    return FromDistance(glm::length(outside) - reach);
}

ShapeOverlap::Verdict ShapeOverlap::Test(const Box& a, const Box& b) {
    const Frame fa(a), fb(b);
    // The rounded boxes lie between their cores and their sharp outlines.
    if (BoxGap(fa, D3(a.half), fb, D3(b.half)) > Band) return Verdict::Apart;
    if (BoxGap(fa, Core(a), fb, Core(b)) < -Band) return Verdict::Overlap;
    return Verdict::Unsure;
}

ShapeOverlap::Verdict ShapeOverlap::Test(const Sphere& s, const Triangle& t) {
    const D3 a(t.a), b(t.b), c(t.c);
    // The library skips triangles too thin to have a normal.
    const double twiceArea = glm::length(glm::cross(b - a, c - a));
    if (twiceArea < 2e-7) return twiceArea < 1e-7 ? Verdict::Apart : Verdict::Unsure;
    const D3 p(s.center);
    return FromDistance(glm::length(p - ClosestOnTriangle(p, a, b, c)) - s.radius);
}

ShapeOverlap::Verdict ShapeOverlap::Test(const Box& b, const Triangle& t) {
    const Frame f(b);
    if (TriangleGap(f, D3(b.half), t) > Band + t.margin) return Verdict::Apart;
    if (TriangleGap(f, Core(b), t) < -Band) return Verdict::Overlap;
    return Verdict::Unsure;
}
