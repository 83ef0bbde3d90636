/*
 * Keeps a tree of local poses and works out world poses from it on demand. Setters write local
 * values and call Touch, which raises version counters through the subtree; the cached world
 * getters compare those counters with the stamps in _world and recompute through the parent when
 * they differ. World setters convert into the parent's frame and go through the local setters.
 * Code that writes the local rotation or scale must call TurnedOrScaled before points are
 * transformed, because TransformPoint relies on _plain.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/engine/game_object.h"

// Goes down to the children because their world values build on this one. Each watched transform
// in the subtree adds to _watchedMoves.
void Transform::Touch(bool turned) {
    ++_version;
    if (_watchers) ++_watchedMoves;
    if (turned) ++_turnVersion;
    for (Transform* c : _children) c->Touch(turned);
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    Touch(false);
}

void Transform::SetLocalRotation(Quaternion q) {
    _localRotation = glm::normalize(q);
    // Only marks the angles as stale; LocalEulerAngles converts them at the next read.
    _eulerFromRotation = true;
    TurnedOrScaled();
    Touch();
}

void Transform::SetLocalEulerAngles(Vector3 d) {
    // Kept as given rather than read back from the quaternion, which could yield other angles for
    // the same turn.
    _localEuler = Vector3(Math::WrapAngle(d.x), Math::WrapAngle(d.y), Math::WrapAngle(d.z));
    _eulerFromRotation = false;
    _localRotation = Math::EulerToQuaternion(d);
    TurnedOrScaled();
    Touch();
}

Vector3 Transform::LocalEulerAngles() const {
    if (_eulerFromRotation) {
        _localEuler = Math::QuaternionToEuler(_localRotation);
        _eulerFromRotation = false;
    }
    return _localEuler;
}

void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    TurnedOrScaled();
    Touch();
}

Matrix4 Transform::LocalToWorld() const {
    // Stamps start at ~0u and _version at 0, so the first call computes.
    if (_world.matrix != _version) {
        Matrix4 local = glm::translate(Matrix4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                        glm::scale(Matrix4(1), _localScale);
        _world.localToWorld = _parent ? _parent->LocalToWorld() * local : local;
        _world.matrix = _version;
    }
    return _world.localToWorld;
}

const Matrix4& Transform::WorldToLocal() const {
    if (_world.inverse != _version) {
        _world.worldToLocal = glm::inverse(LocalToWorld());
        _world.inverse = _version;
    }
    return _world.worldToLocal;
}

Vector3 Transform::Position() const {
    if (!_parent) return _localPosition;
    if (_world.position != _version) {
        // Starts at the parent, since _localPosition is already in the parent's frame.
        _world.position_ = _parent->TransformPoint(_localPosition);
        _world.position = _version;
    }
    return _world.position_;
}

namespace {
// Finite and not minus zero: the bits of neither an endless or undefined value nor -0.
bool SumsExactly(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return (bits & 0x7f800000u) != 0x7f800000u && bits != 0x80000000u;
}
}  // namespace

// Most transforms on the way up neither turn nor scale. For those the turn of a finite
// point with no minus zero in it gives back that point to the last bit, so the sum alone
// is the same answer for far less work.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    // Each pass takes p from one local frame into the one above. With (1,0,0) in a plain transform
    // at (5,0,0), p becomes (6,0,0); a parent at (0,1,0) with scale 2 and no turn then makes it
    // (12,1,0).
    for (const Transform* t = this; t; t = t->_parent) {
        if (t->_plain && SumsExactly(p.x) && SumsExactly(p.y) && SumsExactly(p.z))
            p += t->_localPosition;
        else
            p = t->_localRotation * (t->_localScale * p) + t->_localPosition;
    }
    return p;
}

void Transform::TurnedOrScaled() { _plain = _localRotation == Quaternion(1, 0, 0, 0) && _localScale == Vector3(1); }

void Transform::SetPosition(Vector3 world) {
    if (!_parent) {
        SetLocalPosition(world);
        return;
    }
    // The w of 1 lets the parent's translation count.
    SetLocalPosition(Vector3(_parent->WorldToLocal() * Vector4(world, 1)));
}

Quaternion Transform::Rotation() const {
    if (!_parent) return _localRotation;
    if (_world.rotation != _turnVersion) {
        _world.rotation_ = _parent->Rotation() * _localRotation;
        _world.rotation = _turnVersion;
    }
    return _world.rotation_;
}

void Transform::SetRotation(Quaternion world) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * world : world);
}

Vector3 Transform::LossyScale() const {
    if (!_parent) return _localScale;
    if (_world.scale != _turnVersion) {
        _world.scale_ = _parent->LossyScale() * _localScale;
        _world.scale = _turnVersion;
    }
    return _world.scale_;
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
    ++GameObject::_activation;
    Touch();
}

void Transform::SetParent(Transform* parent, bool worldStays) {
    if (parent == _parent) return;
    // The world pose, scene and active state are read before detaching, while the old parent still
    // determines them.
    const Vector3 pos = Position();
    const Quaternion rot = Rotation();
    const Vector3 scale = LossyScale();
    Scene* previousScene = _gameObject.GetScene();
    const bool wasActive = _gameObject.ActiveInHierarchy();
    DetachFromParent();
    ++_hierarchyVersion;
    _parent = parent;
    ++GameObject::_activation;
    if (parent) parent->_children.push_back(this);
    Touch();
    if (worldStays) {
        if (parent) {
            SetRotation(rot);
            const Vector3 ps = parent->LossyScale();
            // World scale 6 under a parent scale of 2 gives 3. An axis where the parent's scale is
            // 0 gets 0 instead of a division by zero.
            _localScale = Vector3(ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0,
                                  ps.z != 0 ? scale.z / ps.z : 0);
            TurnedOrScaled();
        } else {
            SetLocalRotation(rot);
            _localScale = scale;
            TurnedOrScaled();
        }
        SetPosition(pos);
    }
    // _localScale was written above without its setter, and SetPosition touches positions only;
    // this full Touch raises _turnVersion after both.
    Touch();
    _gameObject.OnParentChanged(previousScene, wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return _gameObject.RootIndex();
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the erase, so the size is one less: among three children, index 3 becomes 2,
    // the end. SetAsLastSibling relies on this.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

// The walk begins at this transform itself, so it counts as its own child.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}
