/*
 * Runs the game's object world: it owns the objects, loads scenes, delivers component hooks and
 * drives routines. A new component passes through Register, Awaken and RunStarts before Frame
 * calls its per-frame hooks. Each unpaused Frame loads a pending scene, runs starts, fixed steps,
 * updates, routines and late updates, draws, then frees what was destroyed. Destroying only marks
 * things dead, so raw pointers in lists and on the stack stay valid until that last step. Hooks
 * may add, destroy or switch things at any point, so walks use copies or fixed counts, and state
 * flags are set before the hook is called.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/prefab.h"
#include "platform/engine/time.h"

namespace {
std::unique_ptr<Engine>& Instance() {
    static std::unique_ptr<Engine> e;
    return e;
}
constexpr double WaitTolerance = 1e-5;  // summed frame times drift; a wait may end this early
}  // namespace

// ---------------------------------------------------------------- Engine

Engine::Engine() : _active(std::make_unique<Scene>()), _keptAlive(std::make_unique<Scene>()) {
    _active->name = "Untitled";
    _active->isLoaded = true;
    _keptAlive->name = "DontDestroyOnLoad";
    _keptAlive->isLoaded = true;
}

Engine& Engine::Get() {
    auto& e = Instance();
    if (!e) e.reset(new Engine());
    return *e;
}

Engine::~Engine() {
    // A routine's frame may hold references into objects, so frames go first.
    for (auto& r : _routines) r.h.destroy();
    _routines.clear();
    // StopRoutine took these out of _routines, so no frame is destroyed twice.
    for (auto h : _orphans) h.destroy();
    _orphans.clear();
}

// The new engine is in place before the old one is deleted, so a Get during the old one's teardown
// finds the new one.
void Engine::Reset() { Instance().reset(new Engine()); }

void Engine::SetSceneList(std::vector<SceneEntry> scenes) { _sceneList = std::move(scenes); }

// Only records the index; the first unpaused Frame loads the scene.
void Engine::Boot(int firstScene) { _pendingScene = firstScene; }

void Engine::ForEachLoadedScene(const std::function<void(Scene&)>& f) {
    // The active scene comes first, so a search by name or tag prefers it to kept objects.
    f(*_active);
    f(*_keptAlive);
}

GameObject& Engine::NewObject(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& g = *obj;
    // _objects owns the object; parents and scenes hold plain pointers. Growth moves the owning
    // pointers, not the object, so g stays valid.
    _objects.push_back(std::move(obj));
    if (parent) {
        g._transform._parent = parent;
        parent->_children.push_back(&g._transform);
    } else {
        // Only a root carries its scene; for a child, GetScene climbs to the root.
        g._scene = _active.get();
        _active->_roots.push_back(&g);
    }
    return g;
}

void Engine::Register(Component& c) {
    _components.push_back(&c);
    // Tells Hooked that its filtered lists are out of date.
    ++_membership;
    if (c._hooks & Component::HookFixedUpdate) _fixedUpdaters.push_back(&c);
    if (c._hooks & Component::HookUpdate) _updaters.push_back(&c);
    if (c._hooks & Component::HookLateUpdate) _lateUpdaters.push_back(&c);
    _unstarted.push_back(&c);
    _startsStale = true;
    // Inside a batch Awake waits for EndBatch. Outside one it runs now, unless the object is
    // inactive; then it waits for the first activation.
    if (!_batches.empty())
        _batches.back().push_back(&c);
    else if (c.gameObject().ActiveInHierarchy())
        Awaken(c);
}

void Engine::EndBatch() {
    // Taken off the stack before any Awake runs, so a component added by an Awake joins the outer
    // batch, or wakes at once if there is none.
    std::vector<Component*> pending = std::move(_batches.back());
    _batches.pop_back();
    for (Component* c : pending)
        if (c->IsAlive() && c->gameObject().ActiveInHierarchy()) Awaken(*c);
}

void Engine::Awaken(Component& c) {
    if (!c.IsAlive() || c._awoken) return;
    // Set before the call so that an Awake which toggles its own object is not run again. It also
    // makes a component queued twice harmless.
    c._awoken = true;
    _startsStale = true;
    c.Awake();
    // Checked after Awake, which may have disabled or destroyed the component, or already caused
    // OnEnable by switching it off and on.
    if (c.IsActiveAndEnabled() && !c._enabledCalled) {
        c._enabledCalled = true;
        c.OnEnable();
    }
}

// Brings one component in line with its object's activity: the first activation wakes it, later
// ones only enable it.
void Engine::SetLive(Component& c, bool live) {
    if (live) {
        if (!c._awoken) {
            if (!_batches.empty())
                _batches.back().push_back(&c);
            else
                Awaken(c);
        } else if (!c._enabledCalled && c.IsActiveAndEnabled()) {
            c._enabledCalled = true;
            c.OnEnable();
        }
    } else {
        if (c._enabledCalled) {
            c._enabledCalled = false;
            c.OnDisable();
        }
        // Switching the object off ends its routines; disabling just the component does not, as
        // ComponentEnabledChanged leaves them alone.
        StopRoutinesOf(c);
    }
}

// Collects the affected components first and calls hooks afterwards, because a hook may reshape
// the tree being walked.
void Engine::ActivationChanged(GameObject& root, bool nowActive) {
    // Every object of the subtree whose effective state follows root's.
    std::vector<Component*> affected;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // A child switched off by itself was inactive before and stays so, with all below it. The
        // root is exempt because its own flag may be what has just changed.
        if (g != &root && !g->_activeSelf) continue;
        for (auto& c : g->_components)
            if (c->IsAlive()) affected.push_back(c.get());
        // Pushed in reverse so the stack gives them back in order: for children A and B, A and its
        // whole subtree come before B.
        for (auto it = g->_transform._children.rbegin(); it != g->_transform._children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    for (Component* c : affected)
        if (c->IsAlive() && c->gameObject().ActiveInHierarchy() == nowActive) SetLive(*c, nowActive);
}

void Engine::ComponentEnabledChanged(Component& c) {
    _startsStale = true;
    // Awaken looks at the enabled flag itself, so nothing is owed before then.
    if (!c._awoken) return;
    if (c.IsActiveAndEnabled() && !c._enabledCalled) {
        c._enabledCalled = true;
        c.OnEnable();
    } else if (!c.IsActiveAndEnabled() && c._enabledCalled) {
        c._enabledCalled = false;
        c.OnDisable();
    }
}

void Engine::DestroyComponent(Component& c) {
    if (!c.IsAlive()) return;
    // OnDisable is sent only to match an earlier OnEnable, and OnDestroy only to a component that
    // had its Awake. Both run while it still counts as alive.
    if (c._enabledCalled) {
        c._enabledCalled = false;
        c.OnDisable();
    }
    if (c._awoken) c.OnDestroy();
    StopRoutinesOf(c);
    c.MarkDestroyed(c.gameObject().name);
    _anyDestroyed = true;
}

void Engine::DestroyObject(GameObject& obj) {
    if (!obj.IsAlive()) return;
    // Children first, then this object's components, then the object itself.
    auto children = obj._transform._children;
    for (Transform* t : children) DestroyObject(t->gameObject());
    for (auto& c : obj._components) DestroyComponent(*c);
    if (obj._transform._parent) {
        obj._transform.DetachFromParent();
    } else if (obj._scene) {
        std::erase(obj._scene->_roots, &obj);
    }
    obj.MarkDestroyed(obj.name);
    // Makes every cached activity state lapse, since a dead object no longer counts as active.
    ++GameObject::_activation;
    _anyDestroyed = true;
}

void Engine::MarkKeptAlive(GameObject& obj) {
    GameObject* root = &obj;
    while (root->_transform._parent) root = &root->_transform._parent->gameObject();
    // Already kept; going on would move it to the end of the root list for nothing.
    if (root->_scene == _keptAlive.get()) return;
    if (root->_scene) std::erase(root->_scene->_roots, root);
    root->_scene = _keptAlive.get();
    _keptAlive->_roots.push_back(root);
}

void Engine::ReplaceScene(int index) {
    // Thrown before anything is torn down, so a bad index leaves the current scene whole.
    if (index < 0 || index >= SceneCount()) throw std::out_of_range("no scene with build index " + std::to_string(index));
    // A copy, since DestroyObject erases each root from the scene's own list.
    auto roots = _active->_roots;
    for (GameObject* g : roots) DestroyObject(*g);
    _active->isLoaded = false;
    // Destroyed roots still point to their scene, so it is held until FreeDestroyed has removed
    // them.
    _retiredScenes.push_back(std::move(_active));
    _active = std::make_unique<Scene>();
    _active->buildIndex = index;
    _active->name = _sceneList[static_cast<size_t>(index)].name;
    _active->isLoaded = true;
    // The new scene is already active, so roots made by build land in it. The batch lets every
    // object exist before the first Awake, which may then look for others. Start comes later
    // still, after the scene-loaded event.
    BeginBatch();
    _sceneList[static_cast<size_t>(index)].build();
    EndBatch();
    _sceneLoaded.Invoke(*_active);
}

template <class F>
void Engine::EachLive(const std::vector<Component*>& list, F&& f) {
    // A hook may append to the list and move its storage, so the walk goes by index to a fixed
    // count. Newcomers wait for the next walk, and nothing is removed before FreeDestroyed.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // The _started test keeps a component made in mid-frame from getting an Update before its
        // Start.
        if (c->_started && c->IsActiveAndEnabled()) f(*c);
    }
}

const std::vector<Component*>& Engine::Hooked(const std::vector<Component*>& all, LogicOnly& logic) {
    if (framesDrawn) return all;
    // Rebuilt only after a component was registered or freed. A drawingOnly flag changed at
    // another time goes unnoticed until then.
    if (logic.made != _membership) {
        logic.members.clear();
        for (Component* c : all)
            if (!c->drawingOnly) logic.members.push_back(c);
        logic.made = _membership;
    }
    return logic.members;
}

void Engine::RunStarts() {
    // Only a new, woken or re-enabled component, or a change of activity somewhere, can make a
    // start due; otherwise the scan is skipped.
    if (!_startsStale && _startsActivation == GameObject::_activation) return;
    bool any = false;
    // A Start may add or enable others, and those start in the same frame. If A's Start adds B,
    // the first pass starts A, the second B, and the third finds none and ends the loop.
    for (bool progress = true; progress;) {
        progress = false;
        const size_t n = _unstarted.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = _unstarted[i];
            if (c->_awoken && !c->_started && c->IsActiveAndEnabled()) {
                c->_started = true;
                c->Start();
                progress = any = true;
            }
        }
    }
    // Done after the passes so that indexes hold during them. Disabled or inactive components stay
    // listed.
    if (any) std::erase_if(_unstarted, [](Component* c) { return c->_started; });
    // The last pass started none, and so changed nothing since it began.
    _startsStale = false;
    _startsActivation = GameObject::_activation;
}

void Engine::SetPaused(bool paused) {
    // Listeners hear of real changes only.
    if (paused == _paused) return;
    _paused = paused;
    _pausedChanged.Invoke(paused);
}

void Engine::Frame(float frameTime) {
    // A paused frame holds time still and runs no starts, routines, fixed steps or scene loads; a
    // requested scene waits. The frame count still rises.
    if (_paused) {
        _deltaTime = 0;
        ++_frameCount;
        EachLive(_updaters, [](Component& c) {
            if (c.runsWhilePaused) c.Update();
        });
        if (draw) draw();
        FreeDestroyed();
        return;
    }
    // Caps the time taken from a long stall, which would otherwise call for a burst of fixed steps
    // below.
    _deltaTime = std::min(frameTime, MaxFrameSeconds);
    _time += _deltaTime;
    ++_frameCount;
    if (_pendingScene >= 0) {
        const int index = _pendingScene;
        // Cleared first, so a scene requested while this one loads is kept for the next frame.
        _pendingScene = -1;
        ReplaceScene(index);
    }
    RunStarts();

    _accumulator += _deltaTime;
    // Spends the saved time in whole steps: with a step of 0.02, a frame of 0.05 s runs two and
    // keeps 0.01. The small margin stops rounding from putting off a step that is due.
    while (_accumulator + 1e-9 >= FixedStep) {
        _accumulator -= FixedStep;
        ++_fixedSteps;
        // Multiplied from the count rather than summed, so rounding errors do not pile up.
        _fixedTime = _fixedSteps * static_cast<double>(FixedStep);
        _inFixedStep = true;
        EachLive(Hooked(_fixedUpdaters, _fixedLogic), [](Component& c) { c.FixedUpdate(); });
        // Comes after FixedUpdate, so physics works with what those hooks have just set.
        if (physicsStep) physicsStep(FixedStep);
        _inFixedStep = false;
    }
    const auto update = [](Component& c) { c.Update(); };
    const auto lateUpdate = [](Component& c) { c.LateUpdate(); };
    EachLive(Hooked(_updaters, _updateLogic), update);
    // Between the two updates, so LateUpdate sees what both Update and the routines did.
    RunRoutines();
    EachLive(Hooked(_lateUpdaters, _lateLogic), lateUpdate);
    if (draw) draw();
    FreeDestroyed();
}

void Engine::Quit() {
    if (_quitDone) return;
    _quitDone = true;
    const size_t n = _components.size();
    // Disabled and inactive components are told as well, provided they had their Awake.
    for (size_t i = 0; i < n; ++i)
        if (_components[i]->IsAlive() && _components[i]->_awoken) _components[i]->OnApplicationQuit();
}

void Engine::FreeDestroyed() {
    if (!_anyDestroyed) return;
    _anyDestroyed = false;
    ++_membership;
    const auto dead = [](Component* c) { return !c->IsAlive(); };
    // The plain-pointer lists are purged before the owners below, because the test reads the
    // component itself.
    std::erase_if(_components, dead);
    std::erase_if(_fixedUpdaters, dead);
    std::erase_if(_updaters, dead);
    std::erase_if(_lateUpdaters, dead);
    std::erase_if(_unstarted, dead);
    // Living objects lose their dead components here; dead objects take theirs along on the next
    // line.
    for (auto& o : _objects)
        if (o->IsAlive()) std::erase_if(o->_components, [](auto& c) { return !c->IsAlive(); });
    std::erase_if(_objects, [](auto& o) { return !o->IsAlive(); });
    _retiredScenes.clear();
}

// ---------------------------------------------------------------- routines

Routine::promise_type::Waiter Routine::promise_type::await_transform(WaitForSeconds w) {
    Engine& e = Engine::Get();
    // The frame bound makes even a wait of 0 seconds last until the next frame.
    return Waiter{*this, e.time() + w.seconds, e.frameCount() + 1};
}
Routine::promise_type::Waiter Routine::promise_type::await_transform(NextFrame) {
    Engine& e = Engine::Get();
    return Waiter{*this, e.time(), e.frameCount() + 1};
}

RoutineHandle Engine::StartRoutine(Component& owner, Routine r) {
    auto h = r.Release();
    const RoutineHandle id = ++_nextRoutine;
    // Listed before its first run, so a routine that finishes or is stopped during that run can be
    // found by its id.
    _routines.push_back({id, &owner, owner.Life(), h});
    ResumeRoutine(id, h);
    return id;
}

// The handle is passed by value because the body may start or stop routines, which moves or erases
// entries in _routines.
void Engine::ResumeRoutine(RoutineHandle id, std::coroutine_handle<Routine::promise_type> h) {
    _runningRoutines.insert(h.address());
    h.resume();
    _runningRoutines.erase(h.address());
    if (h.done()) {
        // Copied out first, since StopRoutine destroys the frame that holds it. A routine that
        // stopped itself is no longer listed, and its frame is freed from _orphans.
        auto err = h.promise().error;
        StopRoutine(id);
        if (err) std::rethrow_exception(err);
    }
}

std::vector<Engine::RoutineEntry>::iterator Engine::FindRoutine(RoutineHandle id) {
    return std::find_if(_routines.begin(), _routines.end(), [id](auto& r) { return r.id == id; });
}

void Engine::StopRoutine(RoutineHandle id) {
    auto it = FindRoutine(id);
    if (it == _routines.end()) return;
    auto h = it->h;
    _routines.erase(it);
    // A routine that stops itself is still on the stack: let it finish its resume first.
    if (h.done() || !_runningRoutines.count(h.address()))
        h.destroy();
    else
        _orphans.push_back(h);
}

void Engine::StopRoutinesOf(const Component& owner) {
    // Ids are gathered first because StopRoutine erases from the list being read.
    std::vector<RoutineHandle> ids;
    for (auto& r : _routines)
        if (r.owner == &owner) ids.push_back(r.id);
    for (RoutineHandle id : ids) StopRoutine(id);
}

void Engine::RunRoutines() {
    const double now = _time + WaitTolerance;
    // Holds ids, not iterators, as each resume can change _routines. A routine started in this
    // pass has already had its first run and is not in the list.
    std::vector<RoutineHandle> due;
    for (auto& r : _routines) {
        auto& p = r.h.promise();
        if (p.minFrame <= _frameCount && p.wakeAt <= now) due.push_back(r.id);
    }
    for (RoutineHandle id : due) {
        auto it = FindRoutine(id);
        if (it == _routines.end()) continue;  // stopped by an earlier routine
        // The shared life record is read before the owner pointer, which may no longer lead to a
        // live component.
        if (!it->ownerAlive->alive || !it->owner->gameObject().ActiveInHierarchy()) {
            StopRoutine(id);
            continue;
        }
        ResumeRoutine(id, it->h);
    }
    // No routine of this pass is on the stack any more, so the frames that stopped themselves can
    // go.
    for (auto h : _orphans) h.destroy();
    _orphans.clear();
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Engine::Get().NewObject(std::move(name), parent);
}

Scene* GameObject::GetScene() const {
    const GameObject* g = this;
    while (g->_transform._parent) g = &g->_transform._parent->gameObject();
    return g->_scene;
}

bool GameObject::ActiveInHierarchy() const {
    // The answer is cached against one counter shared by all objects. Whatever changes activity
    // must raise _activation, or old answers live on. A miss also refreshes the parents on the way
    // up.
    if (_activeAsOf != _activation) {
        _activeInHierarchy = _activeSelf && IsAlive() &&
                             (!_transform._parent || _transform._parent->gameObject().ActiveInHierarchy());
        _activeAsOf = _activation;
    }
    return _activeInHierarchy;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active || !IsAlive()) return;
    const bool was = ActiveInHierarchy();
    _activeSelf = active;
    ++_activation;
    const bool now = ActiveInHierarchy();
    // Under an inactive parent the effective state stays false either way, so no hooks run.
    if (was != now) Engine::Get().ActivationChanged(*this, now);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    // Owner and ownership must be settled before Register, which asks whether the object is active
    // and may run Awake at once.
    c->_gameObject = this;
    _hooks |= c->_hooks;
    _marks |= c->_marks;
    Component& ref = *c;
    _components.push_back(std::move(c));
    Engine::Get().Register(ref);
}

// Runs after the parent link has changed. ActiveInHierarchy answers from its cache unless
// _activation was raised since, so that must have happened too.
void GameObject::OnParentChanged(Scene* previousScene, bool wasActive) {
    if (_transform._parent) {
        if (_scene) std::erase(_scene->_roots, this);
        _scene = nullptr;
    } else if (!_scene) {
        // An object that becomes a root returns to the scene it came from, or joins the active one
        // if none is given.
        _scene = previousScene ? previousScene : &Engine::Get().ActiveScene();
        _scene->_roots.push_back(this);
    }
    const bool now = ActiveInHierarchy();
    if (now != wasActive) Engine::Get().ActivationChanged(*this, now);
}

int GameObject::RootIndex() const {
    if (!_scene) return 0;
    auto& r = _scene->_roots;
    return static_cast<int>(std::find(r.begin(), r.end(), this) - r.begin());
}

namespace {
template <class Pred>
GameObject* FindFirst(GameObject& g, const Pred& pred) {
    // The walk starts at the roots, so testing each object's own flag is enough to pass over
    // everything under an inactive one. Parents are tried before their children.
    if (!g.ActiveSelf()) return nullptr;
    if (pred(g)) return &g;
    for (Transform* c : g.transform().Children())
        if (GameObject* hit = FindFirst(c->gameObject(), pred)) return hit;
    return nullptr;
}
template <class Pred>
GameObject* FindInScenes(const Pred& pred) {
    GameObject* hit = nullptr;
    Engine::Get().ForEachLoadedScene([&](Scene& s) {
        // The callback cannot end the scene loop, so after a hit the remaining roots are merely
        // skipped.
        for (GameObject* root : s.RootObjects())
            if (!hit) hit = FindFirst(*root, pred);
    });
    return hit;
}
template <class Pred>
void FindAll(GameObject& g, const Pred& pred, std::vector<GameObject*>& out) {
    if (!g.ActiveSelf()) return;
    // A match does not end the descent; tagged objects below it are listed too.
    if (pred(g)) out.push_back(&g);
    for (Transform* c : g.transform().Children()) FindAll(c->gameObject(), pred, out);
}
}  // namespace

GameObject* GameObject::Find(const std::string& name) {
    return FindInScenes([&](GameObject& g) { return g.name == name; });
}
GameObject* GameObject::FindWithTag(const std::string& tag) {
    return FindInScenes([&](GameObject& g) { return g.tag == tag; });
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    Engine::Get().ForEachLoadedScene([&](Scene& s) {
        for (GameObject* root : s.RootObjects())
            FindAll(
                *root, [&](GameObject& g) { return g.tag == tag; }, out);
    });
    return out;
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Engine::Get().ComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return IsAlive() && _enabled && _gameObject->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle h) { Engine::Get().StopRoutine(h); }
void Component::StopAllRoutines() { Engine::Get().StopRoutinesOf(*this); }

// Hooks run before this returns and the object is dead from then on, but its memory lasts until
// FreeDestroyed.
void Destroy(GameObject& obj) { Engine::Get().DestroyObject(obj); }
void Destroy(Component& c) { Engine::Get().DestroyComponent(c); }
void MarkDontDestroyOnLoad(GameObject& obj) { Engine::Get().MarkKeptAlive(obj); }

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    Engine& e = Engine::Get();
    // The whole prefab is built before any of its Awakes run. They are done by the time this
    // returns, while Start waits for the next RunStarts.
    e.BeginBatch();
    GameObject& root = prefab(parent);
    e.EndBatch();
    return root;
}

// ---------------------------------------------------------------- statics

void SceneManager::LoadScene(int buildIndex) { Engine::Get().RequestScene(buildIndex); }
Scene& SceneManager::GetActiveScene() { return Engine::Get().ActiveScene(); }
int SceneManager::SceneCountInBuildSettings() { return Engine::Get().SceneCount(); }
Event<Scene&>& SceneManager::SceneLoaded() { return Engine::Get().SceneLoaded(); }

// A float gets coarse as time grows: past 131072 s, about 36 hours, neighbouring values are 1/64 s
// apart.
float Time::time() { return static_cast<float>(Engine::Get().time()); }
double Time::timeAsDouble() { return Engine::Get().time(); }
float Time::deltaTime() { return Engine::Get().deltaTime(); }
float Time::fixedDeltaTime() { return Engine::FixedStep; }
float Time::unscaledDeltaTime() { return Engine::Get().deltaTime(); }
int Time::frameCount() { return Engine::Get().frameCount(); }
