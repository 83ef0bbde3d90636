#pragma once
// A collider's setting (its size, its surface, whether it is a trigger). It reads as its value
// and takes a new one by assignment, and every assignment is counted: the physics world looks
// at colliders' settings again only after one was assigned, instead of at every collider
// every step and before every ray.
#include <utility>

struct ColliderSettings {
    // Assignments to any collider's settings so far.
    static unsigned Changes() { return _changes; }
    // Counts a setting changed another way (a mesh collider's new triangles).
    static void Changed() { ++_changes; }

protected:
    static inline unsigned _changes = 0;
};

template <class T>
class ColliderSetting : ColliderSettings {
public:
    ColliderSetting(T value = T{}) : _value(std::move(value)) {}
    ColliderSetting(const ColliderSetting&) = default;
    ColliderSetting& operator=(const T& value) {
        _value = value;
        ++_changes;
        return *this;
    }
    ColliderSetting& operator=(const ColliderSetting& other) { return *this = other._value; }

    operator const T&() const { return _value; }
    friend bool operator==(const ColliderSetting& a, const T& b) { return a._value == b; }

private:
    T _value;
};
