#pragma once
// Base of everything a scene holds, and the weak reference to it.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

// Shared by an object and every reference to it; outlives the object so that a reference
// can still tell that its target is gone, and which object that was.
struct Lifeline {
    bool alive = true;
    const std::type_info* type = nullptr;  // set when the object is destroyed
    std::string name;                      // the object's name then, if it had one
};

class Object {
public:
    Object() : _life(std::make_shared<Lifeline>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { _life->alive = false; }

    bool IsAlive() const { return _life->alive; }
    const std::shared_ptr<Lifeline>& Life() const { return _life; }

protected:
    // While the object is still whole: its type and name stay behind for dead references.
    void MarkDestroyed(std::string name) {
        _life->alive = false;
        _life->type = &typeid(*this);
        _life->name = std::move(name);
    }

private:
    std::shared_ptr<Lifeline> _life;
};

// How a Ref treats a dereference of a dead or empty target: unchecked yields nullptr (and
// whatever crash follows), checked stops at once with a line naming the type and the object.
struct UncheckedDeref {};
struct CheckedDeref {};
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(DOWNROLL_CHECKED_REFS)
using DefaultDeref = CheckedDeref;
#else
using DefaultDeref = UncheckedDeref;  // release: a dereference costs what Get costs
#endif

// Writes "dead Ref<T> ..." to standard error and aborts. `life` is null for a Ref never set.
[[noreturn]] void StopOnDeadRef(const std::type_info& refType, const Lifeline* life);

// A weak handle to an Object: tests false once its target is destroyed, while it
// still remembers which object it was (Same, Raw).
template <class T, class Deref = DefaultDeref>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target), _life(target ? target->Life() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class D, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U, D>& other) : _target(other.Raw()), _life(other.Life()) {}

    explicit operator bool() const { return _target && _life->alive; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    // The live target, or nullptr.
    T* Get() const { return *this ? _target : nullptr; }
    // The remembered target, alive or not: compare only, never dereference a dead one.
    T* Raw() const { return _target; }
    const std::shared_ptr<Lifeline>& Life() const { return _life; }
    bool Same(const T* other) const { return _target == other; }
    bool operator==(const Ref& o) const { return _target == o._target; }

private:
    T* Checked() const {
        if constexpr (std::is_same_v<Deref, CheckedDeref>) {
            if (!*this) [[unlikely]]
                StopOnDeadRef(typeid(T), _life.get());
        }
        return Get();
    }

    T* _target = nullptr;
    std::shared_ptr<Lifeline> _life;
};
