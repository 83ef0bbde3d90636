#pragma once
// The runtime: owns objects and scenes, runs the frame loop, schedules routines.
// One frame = pending scene replacement -> pending Starts -> fixed steps (FixedUpdate,
// physics, contact callbacks) -> Update -> routines -> LateUpdate -> draw -> frees.
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

class Engine {
public:
    static constexpr float FixedStep = 0.02f;
    static constexpr float MaxFrameSeconds = 0.1f;  // a longer frame is simulated as this long

    static Engine& Get();
    // Drops every object, scene and routine and starts a fresh clock (tests, restarts).
    static void Reset();
    // Frees the routines still waiting, then the objects: the engine goes at process exit too.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void SetSceneList(std::vector<SceneEntry> scenes);
    int SceneCount() const { return static_cast<int>(_sceneList.size()); }
    // Loads the first scene at once (its Starts run in the first frame).
    void Boot(int firstScene = 0);
    void RequestScene(int buildIndex) { _pendingScene = buildIndex; }
    Scene& ActiveScene() { return *_active; }
    Scene& KeptAliveScene() { return *_keptAlive; }
    Event<Scene&>& SceneLoaded() { return _sceneLoaded; }

    void Frame(float frameTime);
    // A paused game keeps drawing and routing the pointer, but its clock, steps, routines and
    // scene loads wait: only components that run while paused get their Update.
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }
    Event<bool>& PausedChanged() { return _pausedChanged; }
    void Quit();  // runs every OnApplicationQuit once

    // Physics and drawing plug in here; the engine knows nothing else of them.
    std::function<void(float step)> physicsStep;
    std::function<void()> draw;
    // False in a run that will never draw a frame (headless, no screenshot): drawing-only
    // components then skip their hooks. What is simulated is the same either way.
    bool framesDrawn = true;

    // Clock.
    double time() const { return _inFixedStep ? _fixedTime : _time; }
    float deltaTime() const { return _inFixedStep ? FixedStep : _deltaTime; }
    int frameCount() const { return _frameCount; }

    // Object bookkeeping, used by GameObject and Component.
    GameObject& NewObject(std::string name, Transform* parent);
    void Register(Component& c);
    void DestroyObject(GameObject& obj);
    void DestroyComponent(Component& c);
    void MarkKeptAlive(GameObject& root);
    void ActivationChanged(GameObject& obj, bool nowActive);
    void ComponentEnabledChanged(Component& c);
    void BeginBatch() { _batches.emplace_back(); }
    void EndBatch();
    void ForEachLoadedScene(const std::function<void(Scene&)>& f);

    // Routines.
    RoutineHandle StartRoutine(Component& owner, Routine r);
    void StopRoutine(RoutineHandle h);
    void StopRoutinesOf(const Component& owner);

private:
    Engine();
    void ReplaceScene(int index);
    void RunStarts();
    void RunRoutines();
    // Runs a routine up to its next wait; a finished one is dropped and its error rethrown.
    void ResumeRoutine(RoutineHandle id, std::coroutine_handle<Routine::promise_type> h);
    void Awaken(Component& c);
    void SetLive(Component& c, bool live);
    // Each started, switched-on one of a list.
    template <class F>
    void EachLive(const std::vector<Component*>& list, F&& f);
    // A hook list as a run that draws nothing takes it: without its drawing-only members,
    // which are then never even looked at. Made again after any component joins or is freed
    // (drawing-only is a setting, fixed by the time a component first takes part in a frame).
    struct LogicOnly {
        std::vector<Component*> members;
        unsigned made = ~0u;
    };
    const std::vector<Component*>& Hooked(const std::vector<Component*>& all, LogicOnly& logic);
    void FreeDestroyed();

    struct RoutineEntry {
        RoutineHandle id;
        Component* owner;
        std::shared_ptr<Lifeline> ownerAlive;
        std::coroutine_handle<Routine::promise_type> h;
    };
    std::vector<RoutineEntry>::iterator FindRoutine(RoutineHandle id);

    std::vector<SceneEntry> _sceneList;
    std::unique_ptr<Scene> _active, _keptAlive, _building;
    std::vector<std::unique_ptr<Scene>> _retiredScenes;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;
    // In the same order: those that override each per-step hook, and those not yet started.
    std::vector<Component*> _fixedUpdaters, _updaters, _lateUpdaters, _unstarted;
    LogicOnly _fixedLogic, _updateLogic, _lateLogic;
    unsigned _membership = 0;  // bumped when a component joins or is freed
    // Whether a pass over _unstarted may find one to start: not while none woke, was added or
    // switched on, and no object was switched, since a pass found none.
    bool _startsStale = true;
    unsigned _startsActivation = ~0u;
    std::vector<std::vector<Component*>> _batches;  // Awakes held back while a tree is built
    std::vector<std::unique_ptr<Component>> _freedComponents;
    std::vector<RoutineEntry> _routines;
    RoutineHandle _nextRoutine = 0;
    std::set<void*> _runningRoutines;
    std::vector<std::coroutine_handle<Routine::promise_type>> _orphans;
    Event<Scene&> _sceneLoaded;
    Event<bool> _pausedChanged;
    bool _paused = false;
    int _pendingScene = -1;
    bool _anyDestroyed = false;
    double _time = 0, _fixedTime = 0, _accumulator = 0;
    long long _fixedSteps = 0;
    float _deltaTime = 0;
    bool _inFixedStep = false;
    int _frameCount = 0;
    bool _quitDone = false;
};
