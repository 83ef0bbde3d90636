#pragma once
// Base of every behaviour: hooks the engine calls at fixed points of the frame.
#include <coroutine>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class Collider;
class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;

    // Setting: keeps Update running while the game is paused (the pause menu, the pointer's routing).
    bool runsWhilePaused = false;
    // Setting: it changes nothing but what is drawn (a spin, a fade, a pose), so a run that
    // never draws a frame (Engine::framesDrawn false) skips all its per-frame and per-step hooks.
    bool drawingOnly = false;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;  // defined in game_object.h

    // Runs the routine up to its first wait; it belongs to this component and dies with it
    // or when its object is switched off.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Hooks. Public so that the engine and the physics layer can deliver them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionStay(Collider&) {}

    // The per-step and contact hooks a component type overrides: the frame loop and the
    // physics layer call only those (the others are empty).
    enum Hooks : unsigned char {
        HookFixedUpdate = 1,
        HookUpdate = 2,
        HookLateUpdate = 4,
        HookTriggerEnter = 8,
        HookTriggerStay = 16,
        HookTriggerExit = 32,
        HookCollisionStay = 64,
        AllHooks = 127
    };
    bool Overrides(Hooks hook) const { return (_hooks & hook) != 0; }

    // Kinds of component that walks of the whole scene look for, taken from a type's static
    // `ComponentMarks`: an object that never held one is passed over without a look at its
    // components. The drawn interface marks its graphics and canvases.
    enum Marks : unsigned char { MarkInterface = 1 };

    // One address for each component type: the type a component was made as, so a lookup of a
    // final type compares addresses instead of walking the class tree.
    template <class T>
    static inline const char KindOf = 0;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* _gameObject = nullptr;
    const char* _kind = nullptr;
    unsigned char _hooks = AllHooks;
    unsigned char _marks = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable delivered and OnDisable not yet
};

// Global helpers, as the game reads them.
void Destroy(GameObject& obj);
void Destroy(Component& c);
// Keeps obj's root object, with all below it, across scene loads.
void MarkDontDestroyOnLoad(GameObject& obj);

#include "platform/engine/game_object.h"
