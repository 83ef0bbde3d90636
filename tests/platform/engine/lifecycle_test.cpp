// The orders the game relies on: hooks within a scene load, deferred scene replacement,
// references to destroyed objects, routines in game time, lookups of switched-off objects.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/prefab.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "support/engine_fixture.h"

namespace {
std::vector<std::string> journal;

class Recorder : public Component {
public:
    explicit Recorder(std::string id) : _id(std::move(id)) {}
    void Awake() override { journal.push_back("awake " + _id); }
    void OnEnable() override { journal.push_back("enable " + _id); }
    void Start() override { journal.push_back("start " + _id); }
    void Update() override { ++updates; }
    void OnDisable() override { journal.push_back("disable " + _id); }
    void OnDestroy() override { journal.push_back("destroy " + _id); }
    int updates = 0;

private:
    std::string _id;
};

// A line of kinds for the lookups: a final type is found by the type it was made as, a base
// type by any that derives from it.
class Shape : public Component {};
class Round final : public Shape {};
class Square final : public Shape {};

// Builds a scene of two objects with a recorder each.
SceneEntry TwoRecorders(const std::string& prefix) {
    return {prefix, [prefix] {
                GameObject::Create(prefix + "A").AddComponent<Recorder>(prefix + "A");
                GameObject::Create(prefix + "B").AddComponent<Recorder>(prefix + "B");
            }};
}

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
        Engine::Get().SceneLoaded().AddListener(
            [](Scene& s) { journal.push_back("loaded " + std::to_string(s.buildIndex)); });
    }
};
}  // namespace

TEST_F(LifecycleTest, SceneLoadRunsEveryAwakeThenTheNoticeThenEveryStart) {
    Engine::Get().SetSceneList({TwoRecorders("s0_")});
    Engine::Get().Boot(0);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake s0_A", "enable s0_A", "awake s0_B", "enable s0_B", "loaded 0",
                                                 "start s0_A", "start s0_B"}));
}

TEST_F(LifecycleTest, RequestedSceneReplacesTheActiveOneAtTheNextFrame) {
    Engine::Get().SetSceneList({TwoRecorders("s0_"), TwoRecorders("s1_")});
    Engine::Get().Boot(0);
    Frames(1);
    GameObject* oldA = GameObject::Find("s0_A");
    ASSERT_NE(oldA, nullptr);
    Ref<GameObject> oldRef(oldA);
    journal.clear();

    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_TRUE(oldRef) << "the old scene stays alive until the next frame";
    EXPECT_EQ(GameObject::Find("s0_A"), oldA);

    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(GameObject::Find("s0_A"), nullptr);
    ASSERT_GE(journal.size(), 4u);
    EXPECT_EQ(journal[0], "disable s0_A");
    EXPECT_EQ(journal[1], "destroy s0_A");
}

TEST_F(LifecycleTest, KeptAliveObjectsSurviveSceneLoads) {
    Engine::Get().SetSceneList({{"boot",
                                 [] {
                                     auto& keep = GameObject::Create("Keep");
                                     GameObject::Create("Child", &keep.transform());
                                     MarkDontDestroyOnLoad(keep);
                                 }},
                                TwoRecorders("s1_")});
    Engine::Get().Boot(0);
    Frames(1);
    SceneManager::LoadScene(1);
    Frames(2);
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
    EXPECT_NE(GameObject::Find("Child"), nullptr);
}

TEST_F(LifecycleTest, RefToDestroyedObjectReadsNoneButRemembersIt) {
    auto& obj = GameObject::Create("Box");
    auto& rec = obj.AddComponent<Recorder>("box");
    Ref<GameObject> r(obj);
    Ref<Recorder> rc(rec);
    Destroy(obj);
    EXPECT_FALSE(r);
    EXPECT_FALSE(rc);
    EXPECT_EQ(r.Get(), nullptr);
    EXPECT_TRUE(r.Same(&obj));
    EXPECT_EQ(GameObject::Find("Box"), nullptr) << "lookups stop at once";
    Frames(2);  // memory freed at the end of the frame; the Ref stays safe
    EXPECT_FALSE(r);
}

TEST_F(LifecycleTest, LookupsFindTheKindAskedForAndPassOverDestroyedComponents) {
    auto& obj = GameObject::Create("Shapes");
    auto& square = obj.AddComponent<Square>();
    auto& round = obj.AddComponent<Round>();
    EXPECT_EQ(obj.GetComponent<Round>(), &round);
    EXPECT_EQ(obj.GetComponent<Square>(), &square);
    EXPECT_EQ(obj.GetComponent<Shape>(), &square) << "a base type: the first that derives from it";
    EXPECT_EQ(obj.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(GameObject::Create("Empty").GetComponent<Round>(), nullptr);
    Destroy(square);
    EXPECT_EQ(obj.GetComponent<Square>(), nullptr);
    EXPECT_EQ(obj.GetComponent<Shape>(), &round);
    auto& again = obj.AddComponent<Square>();
    EXPECT_EQ(obj.GetComponent<Square>(), &again);
}

// Checked references (debug and sanitizer builds by default) stop at a dead or empty
// dereference with a line that says which reference and which object, not a bare segfault.
TEST_F(LifecycleTest, CheckedRefStopsOnDeadOrEmptyDereferenceNamingTheObject) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto& obj = GameObject::Create("Box");
    auto& rec = obj.AddComponent<Recorder>("box");
    Ref<GameObject, CheckedDeref> r(obj);
    Ref<Recorder, CheckedDeref> rc(rec);
    Ref<Recorder, CheckedDeref> never;
    EXPECT_EQ(r->name, "Box") << "a live target passes through";
    EXPECT_EQ(&*rc, &rec);

    EXPECT_DEATH((void)never->updates, R"(empty Ref<.*Recorder> dereferenced: it was never set)");
    Destroy(obj);
    EXPECT_DEATH((void)r->name, R"(dead Ref<GameObject> dereferenced: its target, GameObject "Box", was destroyed)");
    Frames(2);  // freed by now: the line still names it
    EXPECT_DEATH((void)rc->updates, R"(dead Ref<.*Recorder> dereferenced: its target, .*Recorder on "Box", was destroyed)");
}

TEST_F(LifecycleTest, DestroyedObjectGetsNoMoreHooks) {
    auto& obj = GameObject::Create("Box");
    auto& rec = obj.AddComponent<Recorder>("box");
    Frames(2);
    const int before = rec.updates;
    EXPECT_GT(before, 0);
    Destroy(obj);
    EXPECT_EQ(journal.back(), "destroy box");
}

TEST_F(LifecycleTest, LookupByNameAndTagSkipsSwitchedOffObjects) {
    auto& parent = GameObject::Create("Parent");
    auto& child = GameObject::Create("Child", &parent.transform());
    child.tag = "Diamond";
    EXPECT_EQ(GameObject::Find("Child"), &child);
    EXPECT_EQ(GameObject::FindWithTag("Diamond"), &child);
    parent.SetActive(false);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Diamond"), nullptr);
    parent.SetActive(true);
    child.SetActive(false);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectIsFirstSwitchedOn) {
    auto& obj = GameObject::Create("Bot");
    obj.SetActive(false);
    obj.AddComponent<Recorder>("bot");
    EXPECT_TRUE(journal.empty());
    obj.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake bot", "enable bot"}));
    obj.SetActive(false);
    obj.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake bot", "enable bot", "disable bot", "enable bot"}));
}

TEST_F(LifecycleTest, InstantiateRunsTheTemplatesAwakesBeforeReturning) {
    Prefab managers = [](Transform* parent) -> GameObject& {
        auto& root = GameObject::Create("Managers", parent);
        root.AddComponent<Recorder>("m1");
        GameObject::Create("Sub", &root.transform()).AddComponent<Recorder>("m2");
        EXPECT_TRUE(journal.empty()) << "no Awake while the tree is being built";
        return root;
    };
    Instantiate(managers);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake m1", "enable m1", "awake m2", "enable m2"}));
}

namespace {
class Waiter : public Component {
public:
    float wait = 0.2f;
    std::vector<float> resumedAt;
    void Start() override { StartRoutine(Wait()); }
    Routine Wait() {
        co_await WaitForSeconds{wait};
        resumedAt.push_back(Time::time());
        co_await WaitForSeconds{wait};
        resumedAt.push_back(Time::time());
    }
};
}  // namespace

TEST_F(LifecycleTest, RoutineWaitsInGameTimeWithoutResumingATickLate) {
    auto& w = GameObject::Create("W").AddComponent<Waiter>();
    w.wait = 0.2f;
    Frames(1);  // Start at t = 0, then the frame advances to 1/60
    Frames(30, 1.0f / 50.0f);
    ASSERT_EQ(w.resumedAt.size(), 2u);
    // Started at frame 1 (t = 1/60); 0.2 s later with 50 Hz frames lands exactly on a frame.
    EXPECT_NEAR(w.resumedAt[0], 1.0f / 60 + 0.2f, 1e-4);
    EXPECT_NEAR(w.resumedAt[1], 1.0f / 60 + 0.4f, 1e-4);
}

TEST_F(LifecycleTest, ShortWaitResumesAtTheNextFrameNotTheSame) {
    auto& w = GameObject::Create("W").AddComponent<Waiter>();
    w.wait = 0.003f;
    Frames(1);
    EXPECT_TRUE(w.resumedAt.empty());
    Frames(1);
    EXPECT_EQ(w.resumedAt.size(), 1u);
    Frames(1);
    EXPECT_EQ(w.resumedAt.size(), 2u);
}

TEST_F(LifecycleTest, RoutineDiesWithItsOwnerAndStopsWhenSwitchedOff) {
    auto& a = GameObject::Create("A").AddComponent<Waiter>();
    auto& b = GameObject::Create("B").AddComponent<Waiter>();
    Frames(1);
    Destroy(a.gameObject());
    b.gameObject().SetActive(false);
    RunFor(1.0f);
    b.gameObject().SetActive(true);  // a stopped routine does not come back
    RunFor(1.0f);
    EXPECT_TRUE(b.resumedAt.empty());
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndCapAFrameAtATenthOfASecond) {
    struct Stepper : Component {
        int steps = 0;
        float lastTime = 0;
        void FixedUpdate() override {
            ++steps;
            lastTime = Time::time();
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        }
    };
    auto& s = GameObject::Create("S").AddComponent<Stepper>();
    Frames(1);  // Start
    s.steps = 0;
    Frames(60);  // one second at 60 Hz
    EXPECT_EQ(s.steps, 50);
    EXPECT_NEAR(std::fmod(s.lastTime + 0.001f, 0.02f), 0.001f, 1e-4) << "fixed steps see the fixed clock";
    s.steps = 0;
    Engine::Get().Frame(1.0f);  // a long hitch runs at most 0.1 s of steps
    EXPECT_EQ(s.steps, 5);
}

TEST_F(LifecycleTest, ComponentEnabledFlagGatesHooks) {
    auto& rec = GameObject::Create("R").AddComponent<Recorder>("r");
    Frames(1);
    rec.SetEnabled(false);
    const int u = rec.updates;
    Frames(3);
    EXPECT_EQ(rec.updates, u);
    rec.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(rec.updates, u + 1);
}

namespace {
// Counts the per-step hooks it receives; the frame loop calls only the hooks a type overrides.
struct Ticks {
    int fixed = 0, update = 0, late = 0;
};
class UpdateOnly : public Component {
public:
    explicit UpdateOnly(Ticks& t) : _t(t) {}

protected:
    void Update() override { ++_t.update; }

private:
    Ticks& _t;
};
class AllThree : public Component {
public:
    explicit AllThree(Ticks& t) : _t(t) {}
    void FixedUpdate() override { ++_t.fixed; }
    void Update() override { ++_t.update; }
    void LateUpdate() override { ++_t.late; }

private:
    Ticks& _t;
};
// Overrides come from a base between it and Component.
class LateFromBase : public AllThree {
public:
    using AllThree::AllThree;
};
}  // namespace

TEST_F(LifecycleTest, EveryOverriddenStepHookRunsWhateverTheClassLine) {
    Ticks only, all, inherited;
    GameObject::Create("A").AddComponent<UpdateOnly>(only);
    GameObject::Create("B").AddComponent<AllThree>(all);
    GameObject::Create("C").AddComponent<LateFromBase>(inherited);
    GameObject::Create("D").AddComponent<Recorder>("D");
    RunFor(1, Engine::FixedStep);  // one step per frame
    EXPECT_EQ(only.update, 50);
    for (const Ticks* t : {&all, &inherited}) {
        EXPECT_EQ(t->fixed, 50);
        EXPECT_EQ(t->update, 50);
        EXPECT_EQ(t->late, 50);
    }
}

// A run that will draw no frame skips the Update and LateUpdate of what only changes the
// picture, and nothing else: its fixed steps, its Start, and every other component run.
TEST_F(LifecycleTest, DrawingOnlyComponentsSkipTheirHooksOnlyWhileNoFrameIsDrawn) {
    Ticks look, logic;
    GameObject::Create("Look").AddComponent<AllThree>(look).drawingOnly = true;
    GameObject::Create("Logic").AddComponent<AllThree>(logic);
    Engine::Get().framesDrawn = false;
    RunFor(1, Engine::FixedStep);
    EXPECT_EQ(look.fixed + look.update + look.late, 0);
    EXPECT_EQ(logic.fixed, 50);
    EXPECT_EQ(logic.update, 50);
    EXPECT_EQ(logic.late, 50);
    Engine::Get().framesDrawn = true;
    RunFor(0.2f, Engine::FixedStep);
    EXPECT_EQ(look.fixed, 10);
    EXPECT_EQ(look.update, 10);
    EXPECT_EQ(look.late, 10);
}

// While nothing is drawn the hooks run from lists without the drawing-only components: those
// lists must follow components that join and leave mid-run.
TEST_F(LifecycleTest, HooksFollowComponentsJoiningAndLeavingWhileNoFrameIsDrawn) {
    Engine::Get().framesDrawn = false;
    Ticks first, late, lateLook;
    auto& a = GameObject::Create("First");
    a.AddComponent<AllThree>(first);
    RunFor(0.2f, Engine::FixedStep);
    GameObject::Create("Late").AddComponent<AllThree>(late);
    GameObject::Create("LateLook").AddComponent<AllThree>(lateLook).drawingOnly = true;
    RunFor(0.2f, Engine::FixedStep);
    EXPECT_EQ(first.fixed, 20);
    EXPECT_EQ(late.update, 10) << "one that joined runs from its first frame";
    EXPECT_EQ(lateLook.fixed + lateLook.update + lateLook.late, 0);
    Destroy(a);
    RunFor(0.2f, Engine::FixedStep);  // the freed one must be gone from every list
    EXPECT_EQ(first.update, 20);
    EXPECT_EQ(late.late, 20);
}

// Whether an object is active in the hierarchy is kept between changes: each kind of change
// above it must show at once, for its hooks and for lookups alike.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsSwitchesReparentingAndDestruction) {
    auto& top = GameObject::Create("Top");
    auto& mid = GameObject::Create("Mid", &top.transform());
    auto& leaf = GameObject::Create("Leaf", &mid.transform());
    auto& other = GameObject::Create("Other");
    auto& rec = leaf.AddComponent<Recorder>("leaf");
    Frames(1);
    ASSERT_TRUE(leaf.ActiveInHierarchy());

    top.SetActive(false);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    const int updates = rec.updates;
    Frames(1);
    EXPECT_EQ(rec.updates, updates) << "no hooks while an ancestor is off";

    leaf.transform().SetParent(&other.transform());
    EXPECT_TRUE(leaf.ActiveInHierarchy()) << "under a switched-on parent again";
    Frames(1);
    EXPECT_EQ(rec.updates, updates + 1);

    leaf.transform().SetParent(&mid.transform());
    EXPECT_FALSE(leaf.ActiveInHierarchy()) << "mid itself is on, but top is still off";
    top.SetActive(true);
    EXPECT_TRUE(leaf.ActiveInHierarchy());

    mid.transform().SetParent(&other.transform());
    other.SetActive(false);
    EXPECT_FALSE(leaf.ActiveInHierarchy()) << "mid now hangs under other";
    other.SetActive(true);
    EXPECT_TRUE(leaf.ActiveInHierarchy());

    Destroy(other);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr);
}

namespace {
// Says so on standard error when the routine's frame is freed.
struct FrameGuard {
    ~FrameGuard() { std::fputs("routine frame freed\n", stderr); }
};
class LongWaiter : public Component {
public:
    void Start() override { StartRoutine(Wait()); }
    Routine Wait() {
        FrameGuard guard;
        co_await WaitForSeconds{1000};
    }
};
}  // namespace

TEST(RoutinesAtExit, WaitingRoutineIsFreedWhenTheProcessEnds) {
    EXPECT_EXIT(
        {
            Engine::Reset();
            GameObject::Create("W").AddComponent<LongWaiter>();
            Engine::Get().Frame(1.0f / 60.0f);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "routine frame freed");
}

namespace {
class Ticker : public Component {
public:
    void Update() override { ++updates; }
    void FixedUpdate() override { ++steps; }
    int updates = 0, steps = 0;
};
}  // namespace

// A paused game draws and runs only what runs while paused: the clock, the steps, the other
// updates and the routines wait, and everything goes on from where it stood.
TEST_F(EngineTest, APausedFrameKeepsTheClockStepsAndRoutinesStill) {
    Engine& e = Engine::Get();
    e.SetSceneList({{"s", [] {}}});
    e.Boot(0);
    Frames(1);
    auto& game = GameObject::Create("Game").AddComponent<Ticker>();
    auto& menu = GameObject::Create("Menu").AddComponent<Ticker>();
    menu.runsWhilePaused = true;
    bool resumed = false;
    game.StartRoutine([](bool& flag) -> Routine {
        co_await WaitForSeconds{0.1f};
        flag = true;
    }(resumed));
    int draws = 0, told = 0;
    e.draw = [&] { ++draws; };
    e.PausedChanged().AddListener([&](bool) { ++told; });
    Frames(2);
    const double t = e.time();
    const int steps = game.steps, updates = game.updates, frame = e.frameCount();

    e.SetPaused(true);
    e.SetPaused(true);
    Frames(30);
    EXPECT_EQ(e.time(), t);
    EXPECT_EQ(game.steps, steps);
    EXPECT_EQ(game.updates, updates);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(menu.updates, updates + 30);
    EXPECT_EQ(draws, 32);
    EXPECT_EQ(e.frameCount(), frame + 30);

    e.SetPaused(false);
    EXPECT_EQ(told, 2);
    RunFor(0.1f);
    EXPECT_TRUE(resumed);
    EXPECT_GT(game.steps, steps);
    e.draw = nullptr;
}

// A component that could not start (its object switched off, itself disabled, or under a
// switched-off parent) starts on the first frame after that changes, however many frames
// went by without a start in between.
TEST_F(LifecycleTest, WaitingComponentStartsOnTheFrameAfterItCanWhateverFreedIt) {
    struct Case {
        const char* name;
        void (*hold)(GameObject& obj, Recorder& rec, GameObject& off);
        void (*free)(GameObject& obj, Recorder& rec, GameObject& off);
    };
    const Case cases[] = {
        {"object switched on", [](GameObject& o, Recorder&, GameObject&) { o.SetActive(false); },
         [](GameObject& o, Recorder&, GameObject&) { o.SetActive(true); }},
        {"component enabled", [](GameObject&, Recorder& r, GameObject&) { r.SetEnabled(false); },
         [](GameObject&, Recorder& r, GameObject&) { r.SetEnabled(true); }},
        {"moved out from under a switched-off parent",
         [](GameObject& o, Recorder&, GameObject& off) { o.transform().SetParent(&off.transform()); },
         [](GameObject& o, Recorder&, GameObject&) { o.transform().SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        auto& off = GameObject::Create("Off");
        off.SetActive(false);
        auto& obj = GameObject::Create("Waiting");
        auto& rec = obj.AddComponent<Recorder>("w");
        c.hold(obj, rec, off);
        Frames(3);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "start w"), 0);
        c.free(obj, rec, off);
        Frames(1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "start w"), 1);
        Frames(2);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "start w"), 1) << "started once only";
        Destroy(obj);
        Destroy(off);
        Frames(1);
    }
}
