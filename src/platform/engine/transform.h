#pragma once
// Position, rotation and scale of a GameObject, relative to its parent.
#include <vector>

#include "platform/engine/math.h"

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(owner) {}

    GameObject& gameObject() const { return _gameObject; }

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q);
    // Local Euler angles in degrees as last set, each in [0, 360).
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s);

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Math::QuaternionToEuler(Rotation()); }
    Vector3 LossyScale() const;

    Matrix4 LocalToWorld() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 Right() const { return TransformDirection({1, 0, 0}); }
    Vector3 Up() const { return TransformDirection({0, 1, 0}); }
    Vector3 Forward() const { return TransformDirection({0, 0, 1}); }

    Transform* Parent() const { return _parent; }
    // Re-parent; with worldStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int i) const { return *_children.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& Children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;

    // Bumped whenever this transform or an ancestor moves; lets followers (colliders,
    // renderers) skip work when nothing changed.
    unsigned Version() const { return _version; }
    // Bumped whenever any transform anywhere takes another parent; lets lookups up the
    // hierarchy (a collider's body) be kept until the tree changes.
    static unsigned HierarchyVersion() { return _hierarchyVersion; }
    // Watching: a follower that counts on this transform holding still. Every move of a
    // watched transform (or of one above it) is counted in WatchedMoves(), so a follower can
    // tell that none of those it watches moved without asking each one. Watches nest.
    void Watch() const { ++_watchers; }
    void Unwatch() const { --_watchers; }
    static unsigned WatchedMoves() { return _watchedMoves; }

private:
    friend class GameObject;
    friend class Engine;
    // With turned false only positions moved: world turns and scales still hold.
    void Touch(bool turned = true);
    void TurnedOrScaled();  // after the local rotation or scale is written
    void DetachFromParent();

    // World values as of _version (turns and scales as of _turnVersion), worked out the same
    // way each time they are asked for: followers read and set world poses every step, and
    // each of those walked to the root. Most moves only shift: a turn held across them is
    // the same product of the same factors.
    struct WorldCache {
        unsigned matrix = ~0u, inverse = ~0u, position = ~0u, rotation = ~0u, scale = ~0u;
        Matrix4 localToWorld{1}, worldToLocal{1};
        Vector3 position_{0, 0, 0};
        Quaternion rotation_{1, 0, 0, 0};
        Vector3 scale_{1, 1, 1};
    };
    const Matrix4& WorldToLocal() const;

    GameObject& _gameObject;
    mutable WorldCache _world;
    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    // Worked out from the rotation when asked for, not at every set: bodies write their
    // turn back every step and hardly anything reads it as angles.
    mutable Vector3 _localEuler{0, 0, 0};
    mutable bool _eulerFromRotation = false;
    Vector3 _localScale{1, 1, 1};
    bool _plain = true;  // the local rotation is none and the scale one: points only shift
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    unsigned _version = 0;
    unsigned _turnVersion = 0;  // bumped when this transform or an ancestor turns, scales or takes a parent
    static inline unsigned _hierarchyVersion = 0;
    mutable unsigned _watchers = 0;
    static inline unsigned _watchedMoves = 0;
};
