/*
 * Turns a row of cross-sections into a mesh. AddTo first works out each section's corner points,
 * using RightAt and widening bends, then lays quads between neighbouring sections and closes the
 * ends if asked; Build does the same on a new MeshBuilder. Colour is state on the builder, so it
 * is set before the quads it is meant for.
 */
#include "platform/render/track_strip.h"

#include <algorithm>
#include <stdexcept>

TrackStrip TrackStrip::Along(const std::vector<Vector3>& points, float halfWidth) {
    TrackStrip s;
    for (Vector3 p : points) s.sections.push_back(Section{p, {0, 0, 0}, {0, 1, 0}, halfWidth});
    return s;
}

Vector3 TrackStrip::RightAt(size_t i) const {
    const Section& s = sections.at(i);
    Vector3 r = s.right;
    // An end section has one neighbour; the missing side is a zero vector and drops out of the
    // sum.
    if (glm::length(r) < 1e-6f) {
        // Average of the neighbouring segment directions, so a bend gets a mitred joint.
        const Vector3 prev = i > 0 ? s.center - sections[i - 1].center : Vector3(0);
        const Vector3 next = i + 1 < sections.size() ? sections[i + 1].center - s.center : Vector3(0);
        // Unit lengths keep a long segment from outweighing a short one; a near-zero one is left
        // alone, as normalizing it would divide by zero.
        auto unit = [](Vector3 v) { return glm::length(v) > 1e-6f ? glm::normalize(v) : v; };
        r = glm::cross(s.up, unit(prev) + unit(next));
    }
    // Reached when the points coincide, the path doubles straight back, or `up` runs along it.
    if (glm::length(r) < 1e-6f)
        throw std::invalid_argument("track strip section " + std::to_string(i) + " has no lateral direction");
    return glm::normalize(r);
}

void TrackStrip::AddTo(MeshBuilder& b) const {
    if (sections.size() < 2)
        throw std::invalid_argument("track strip needs at least two sections, got " + std::to_string(sections.size()));
    struct Edge {
        Vector3 left, leftIn, rightIn, right, down;
    };
    // All corners are worked out before the first quad, so a bad section throws while the builder
    // is still unchanged.
    std::vector<Edge> e;
    e.reserve(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        if (s.halfWidth <= 0) throw std::invalid_argument("track strip section " + std::to_string(i) + " has no width");
        const Vector3 r = RightAt(i);
        // A derived joint in a bend is widened so both segments keep their full width.
        float mitre = 1;
        if (glm::length(s.right) < 1e-6f && i + 1 < sections.size()) {
            const Vector3 next = glm::cross(s.up, sections[i + 1].center - s.center);
            // The dot product is the cosine of half the bend: a flat 90 degree turn gives 1 /
            // 0.707, about 1.41. The floor of 0.5 stops the widening at double, reached at 120
            // degrees.
            if (glm::length(next) > 1e-6f) mitre = 1 / std::max(0.5f, glm::dot(r, glm::normalize(next)));
        }
        // halfWidth 2 with edgeWidth 0.5 puts the inner line at 1.5; a stripe wider than halfWidth
        // is cut so both meet at the centre.
        const float half = s.halfWidth * mitre, inner = (s.halfWidth - std::min(edgeWidth, s.halfWidth)) * mitre;
        e.push_back({s.center - r * half, s.center - r * inner, s.center + r * inner, s.center + r * half,
                     glm::normalize(s.up) * thickness});
    }
    const bool stripes = edgeWidth > 0;
    for (size_t i = 0; i + 1 < e.size(); ++i) {
        const Edge &a = e[i], &c = e[i + 1];
        const Vector3 up = sections[i].up + sections[i + 1].up;
        const Vector3 right = c.right - c.left + a.right - a.left;
        if (stripes) {
            b.SetColor(edgeColor);
            b.AddQuadFacing(a.left, c.left, c.leftIn, a.leftIn, up);
            b.AddQuadFacing(a.rightIn, c.rightIn, c.right, a.right, up);
        }
        b.SetColor(surfaceColor);
        if (stripes)
            b.AddQuadFacing(a.leftIn, c.leftIn, c.rightIn, a.rightIn, up);
        else
            b.AddQuadFacing(a.left, c.left, c.right, a.right, up);
        if (thickness > 0) {
            b.SetColor(sideColor);
            b.AddQuadFacing(a.left, c.left, c.left - c.down, a.left - a.down, -right);
            b.AddQuadFacing(a.right, c.right, c.right - c.down, a.right - a.down, right);
            if (bottom) b.AddQuadFacing(a.left - a.down, c.left - c.down, c.right - c.down, a.right - a.down, -up);
        }
    }
    if (endCaps && thickness > 0) {
        b.SetColor(sideColor);
        const Edge &f = e.front(), &l = e.back();
        // Each cap faces outwards, away from the neighbouring section.
        b.AddQuadFacing(f.left, f.right, f.right - f.down, f.left - f.down, sections[0].center - sections[1].center);
        const size_t n = sections.size();
        b.AddQuadFacing(l.left, l.right, l.right - l.down, l.left - l.down, sections[n - 1].center - sections[n - 2].center);
    }
}

MeshPtr TrackStrip::Build(std::string name) const {
    MeshBuilder b;
    AddTo(b);
    return b.Build(std::move(name));
}
