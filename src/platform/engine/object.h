#pragma once
// Base of everything a scene holds, and the weak reference to it.
#include <memory>
#include <string>

class Object {
public:
    Object() : _alive(std::make_shared<bool>(true)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *_alive = false; }

    bool IsAlive() const { return *_alive; }
    const std::shared_ptr<bool>& AliveFlag() const { return _alive; }

protected:
    void MarkDestroyed() { *_alive = false; }

private:
    std::shared_ptr<bool> _alive;
};

// A weak handle to an Object: tests false once its target is destroyed, while it
// still remembers which object it was (Same, Raw).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target), _alive(target ? target->AliveFlag() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _target(other.Raw()), _alive(other.Flag()) {}

    explicit operator bool() const { return _target && *_alive; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // The live target, or nullptr.
    T* Get() const { return *this ? _target : nullptr; }
    // The remembered target, alive or not: compare only, never dereference a dead one.
    T* Raw() const { return _target; }
    const std::shared_ptr<bool>& Flag() const { return _alive; }
    bool Same(const T* other) const { return _target == other; }
    bool operator==(const Ref& o) const { return _target == o._target; }

private:
    T* _target = nullptr;
    std::shared_ptr<bool> _alive;
};
