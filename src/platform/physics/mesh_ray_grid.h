#pragma once
// A triangle mesh's leaves binned by x and z, for rays that run straight along the mesh's own
// y axis: every racer casts one straight down each step. Such a ray looks only at the leaves
// of its cell and asks each the two questions Bullet's walk of the mesh's tree asks a leaf,
// in the tree's order, so its hits are the ones Bullet's own ray gives, to the last bit. A
// leaf passes those only if every node above it does, so the walk's other nodes can be left
// out. Any other ray goes to Bullet.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include <cstdint>
#include <vector>

class MeshRayGrid {
public:
    // The mesh must keep its tree and its triangles while the grid is used.
    explicit MeshRayGrid(btBvhTriangleMeshShape& mesh);

    // Whether a ray between two points of the mesh's frame runs along its y axis.
    static bool Along(const btVector3& from, const btVector3& to) { return from.x() == to.x() && from.z() == to.z(); }
    // False for a mesh the grid cannot take (no quantized tree, no finite extent): its rays go
    // to Bullet.
    bool Usable() const { return _bvh != nullptr; }
    // Each leaf the ray reaches goes to `callback` as Bullet's walk sends it.
    void Raycast(btTriangleCallback& callback, const btVector3& from, const btVector3& to) const;

private:
    struct Leaf {
        unsigned short qmin[3], qmax[3];  // the tree's own box of it
        btVector3 lo, hi;                 // the same, as the walk reads it back
        btVector3 v[3];                   // the triangle as the mesh hands it out
        int part, triangle;
    };
    int Slot(btScalar v, btScalar origin, int count) const;  // of a column or a row
    int Column(btScalar x) const { return Slot(x, _x0, _columns); }
    int Row(btScalar z) const { return Slot(z, _z0, _rows); }

    const btQuantizedBvh* _bvh;
    std::vector<Leaf> _leaves;  // in the tree's order
    btScalar _x0 = 0, _z0 = 0, _cell = 1;
    int _columns = 1, _rows = 1;
    // The leaves of each cell in the tree's order: cell c holds _members[_starts[c] .. _starts[c + 1]).
    std::vector<std::uint32_t> _starts, _members;
};
