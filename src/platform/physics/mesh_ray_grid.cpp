#include "platform/physics/mesh_ray_grid.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace {
// The mesh's triangles by part and index, as its tree's walk hands them out.
struct Gather : btTriangleCallback {
    std::map<std::pair<int, int>, std::array<btVector3, 3>> triangles;
    void processTriangle(btVector3* v, int part, int index) override { triangles[{part, index}] = {v[0], v[1], v[2]}; }
};

// Cells of about one leaf each, never more than this many along a side.
constexpr int MaxSide = 1024;
}  // namespace

MeshRayGrid::MeshRayGrid(btBvhTriangleMeshShape& mesh) : _bvh(mesh.getOptimizedBvh()) {
    btOptimizedBvh* bvh = mesh.getOptimizedBvh();
    if (!bvh || !bvh->isQuantized()) {
        _bvh = nullptr;
        return;
    }
    Gather gather;
    const btScalar far = BT_LARGE_FLOAT;
    mesh.processAllTriangles(&gather, btVector3(-far, -far, -far), btVector3(far, far, far));

    // The tree in the order its walk visits it; the root's escape index spans the whole of it.
    const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
    if (nodes.size() == 0) return;
    const int end = nodes[0].isLeafNode() ? 1 : std::min(nodes[0].getEscapeIndex(), nodes.size());
    for (int i = 0; i < end; ++i) {
        const btQuantizedBvhNode& n = nodes[i];
        if (!n.isLeafNode()) continue;
        const auto found = gather.triangles.find({n.getPartId(), n.getTriangleIndex()});
        if (found == gather.triangles.end()) continue;  // never handed out: never hit either
        Leaf leaf;
        std::copy(n.m_quantizedAabbMin, n.m_quantizedAabbMin + 3, leaf.qmin);
        std::copy(n.m_quantizedAabbMax, n.m_quantizedAabbMax + 3, leaf.qmax);
        leaf.lo = bvh->unQuantize(n.m_quantizedAabbMin);
        leaf.hi = bvh->unQuantize(n.m_quantizedAabbMax);
        std::copy(found->second.begin(), found->second.end(), leaf.v);
        leaf.part = n.getPartId();
        leaf.triangle = n.getTriangleIndex();
        _leaves.push_back(leaf);
    }
    if (_leaves.empty()) return;  // usable: there is nothing to hit

    btScalar x1 = _leaves[0].hi.x(), z1 = _leaves[0].hi.z();
    _x0 = _leaves[0].lo.x();
    _z0 = _leaves[0].lo.z();
    for (const Leaf& l : _leaves) {
        _x0 = std::min(_x0, l.lo.x());
        _z0 = std::min(_z0, l.lo.z());
        x1 = std::max(x1, l.hi.x());
        z1 = std::max(z1, l.hi.z());
    }
    if (!std::isfinite(x1 - _x0) || !std::isfinite(z1 - _z0)) {
        _bvh = nullptr;
        _leaves.clear();
        return;
    }
    const btScalar width = std::max(x1 - _x0, btScalar(1e-3)), depth = std::max(z1 - _z0, btScalar(1e-3));
    _cell = std::sqrt(width * depth / static_cast<btScalar>(_leaves.size()));
    _cell = std::max({_cell, width / MaxSide, depth / MaxSide, btScalar(1e-3)});
    _columns = std::clamp(static_cast<int>(std::ceil(width / _cell)), 1, MaxSide);
    _rows = std::clamp(static_cast<int>(std::ceil(depth / _cell)), 1, MaxSide);

    // Each leaf in every cell its box reaches, the boxes' edges included, in the tree's order.
    const auto eachCell = [&](const Leaf& l, auto&& f) {
        for (int r = Row(l.lo.z()); r <= Row(l.hi.z()); ++r)
            for (int c = Column(l.lo.x()); c <= Column(l.hi.x()); ++c) f(static_cast<size_t>(r * _columns + c));
    };
    _starts.assign(static_cast<size_t>(_columns * _rows) + 1, 0);
    for (const Leaf& l : _leaves) eachCell(l, [&](size_t cell) { ++_starts[cell + 1]; });
    for (size_t c = 1; c < _starts.size(); ++c) _starts[c] += _starts[c - 1];
    _members.resize(_starts.back());
    std::vector<std::uint32_t> filled(_starts.begin(), _starts.end() - 1);
    for (size_t k = 0; k < _leaves.size(); ++k)
        eachCell(_leaves[k], [&](size_t cell) { _members[filled[cell]++] = static_cast<std::uint32_t>(k); });
}

// The same rounding for a leaf's edges and for a ray, so a leaf whose box holds the ray's x
// is in the ray's column: floor is monotonic.
int MeshRayGrid::Slot(btScalar v, btScalar origin, int count) const {
    const btScalar at = std::floor((v - origin) / _cell);
    if (!(at >= 0)) return 0;  // and not a number
    return at >= static_cast<btScalar>(count) ? count - 1 : static_cast<int>(at);
}

void MeshRayGrid::Raycast(btTriangleCallback& callback, const btVector3& from, const btVector3& to) const {
    if (!_bvh || _leaves.empty()) return;
    // The ray's terms exactly as the walk works them out.
    btVector3 inverse = to - from;
    inverse.safeNormalize();
    const btScalar lambdaMax = inverse.dot(to - from);
    for (int i = 0; i < 3; ++i) inverse[i] = inverse[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / inverse[i];
    const unsigned sign[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    unsigned short qlo[3], qhi[3];
    _bvh->quantizeWithClamp(qlo, lo, 0);
    _bvh->quantizeWithClamp(qhi, hi, 1);

    const size_t cell = static_cast<size_t>(Row(from.z()) * _columns + Column(from.x()));
    for (std::uint32_t m = _starts[cell]; m < _starts[cell + 1]; ++m) {
        const Leaf& leaf = _leaves[_members[m]];
        if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, leaf.qmin, leaf.qmax)) continue;
        const btVector3 bounds[2] = {leaf.lo, leaf.hi};
        btScalar param = 1;
        if (!btRayAabb2(from, inverse, sign, bounds, param, 0, lambdaMax)) continue;
        btVector3 triangle[3] = {leaf.v[0], leaf.v[1], leaf.v[2]};
        callback.processTriangle(triangle, leaf.part, leaf.triangle);
    }
}
