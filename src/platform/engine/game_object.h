#pragma once
// A node of a scene: name, tag, layer, active flag, transform, components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

class Scene;

// Whether T leaves a per-step hook as Component has it (an empty call the frame loop may
// skip). A hook that T or a base between overrides, or that cannot be named here, counts
// as overridden.
template <class T>
constexpr bool InheritsFixedUpdate = requires {
    requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
};
template <class T>
constexpr bool InheritsUpdate = requires {
    requires std::is_same_v<decltype(&T::Update), void (Component::*)()>;
};
template <class T>
constexpr bool InheritsLateUpdate = requires {
    requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
};
template <class T>
constexpr bool InheritsTriggerEnter = requires {
    requires std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>;
};
template <class T>
constexpr bool InheritsTriggerStay = requires {
    requires std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>;
};
template <class T>
constexpr bool InheritsTriggerExit = requires {
    requires std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>;
};
template <class T>
constexpr bool InheritsCollisionStay = requires {
    requires std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(Collider&)>;
};

// An object's layer: a number from 0 to 31 for rays, cameras and which layers collide. It
// reads and assigns as an int; every assignment that changes one is counted, so what is
// found per layer (a ray's targets, the pairs the physics world tests) is kept until then.
class Layer {
public:
    Layer(int value = 0) : _value(value) {}
    Layer& operator=(int value) {
        if (value != _value) ++_changes;
        _value = value;
        return *this;
    }
    Layer& operator=(const Layer& other) { return *this = other._value; }
    Layer(const Layer&) = default;
    operator int() const { return _value; }
    // Changes to any object's layer so far.
    static unsigned Changes() { return _changes; }

private:
    int _value;
    static inline unsigned _changes = 0;
};

class GameObject : public Object {
public:
    // Creates an object in the scene being built (or the active scene), under parent if given.
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    Layer layer;

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene* GetScene() const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return !IsAlive(); }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->_hooks = static_cast<unsigned char>((InheritsFixedUpdate<T> ? 0 : Component::HookFixedUpdate) |
                                               (InheritsUpdate<T> ? 0 : Component::HookUpdate) |
                                               (InheritsLateUpdate<T> ? 0 : Component::HookLateUpdate) |
                                               (InheritsTriggerEnter<T> ? 0 : Component::HookTriggerEnter) |
                                               (InheritsTriggerStay<T> ? 0 : Component::HookTriggerStay) |
                                               (InheritsTriggerExit<T> ? 0 : Component::HookTriggerExit) |
                                               (InheritsCollisionStay<T> ? 0 : Component::HookCollisionStay));
        if constexpr (requires { T::ComponentMarks; }) c->_marks = T::ComponentMarks;
        c->_kind = &Component::KindOf<T>;
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (T* t = LiveAs<T>(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (T* t = LiveAs<T>(*c)) out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive children only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : _transform.Children())
            if (T* t = c->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : _transform.Children()) c->gameObject().template GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // Whether any component ever added here overrides the hook: false spares a delivery.
    bool AnyOverrides(Component::Hooks hook) const { return (_hooks & hook) != 0; }
    // Whether any component ever added here carries the mark: false means none has it now.
    bool AnyMarked(Component::Marks mark) const { return (_marks & mark) != 0; }

    // Lookups over every loaded scene and the kept-alive objects; switched-on objects only.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    // The component as a T when it is one and alive. Nothing derives from a final T, so only a
    // component made as a T is one: an address compare instead of a walk of the class tree.
    template <class T>
    static T* LiveAs(Component& c) {
        if (!c.IsAlive()) return nullptr;
        if constexpr (std::is_final_v<T>)
            return c._kind == &Component::KindOf<T> ? static_cast<T*>(&c) : nullptr;
        else
            return dynamic_cast<T*>(&c);
    }
    explicit GameObject(std::string n);
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged(Scene* previousScene, bool wasActive);
    int RootIndex() const;

    Transform _transform{*this};
    bool _activeSelf = true;
    // ActiveInHierarchy as of _activation, which moves whenever any object is switched,
    // re-parented or destroyed: every component asks it in every phase of every frame.
    mutable bool _activeInHierarchy = false;
    mutable unsigned _activeAsOf = ~0u;
    static inline unsigned _activation = 0;
    Scene* _scene = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<Component>> _components;
    unsigned char _hooks = 0;  // the hooks of every component added, gone ones included
    unsigned char _marks = 0;  // and their marks
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

inline Transform& Component::transform() const { return _gameObject->transform(); }
