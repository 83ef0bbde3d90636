// Trigger callbacks: per-step enter/stay/exit timing, delivery to both sides, which pairs
// count (at least one side moves), and what happens when colliders leave mid-way.
#include <algorithm>
#include <functional>
#include <ostream>

#include "physics_scene.h"

namespace {
std::vector<std::string> journal;

// The journal lines of one object.
std::vector<std::string> Of(const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& line : journal) {
        const size_t space = line.find(' ');
        if (line.compare(space + 1, name.size() + 1, name + " ") == 0) out.push_back(line);
    }
    return out;
}

std::string Line(long long step, const std::string& self, const std::string& what, const std::string& other) {
    return std::to_string(step) + " " + self + " " + what + " " + other;
}

// Enter at `enter`, stay up to `lastStay`, exit at `exit`.
std::vector<std::string> Visit(const std::string& self, const std::string& other, long long enter, long long exit) {
    std::vector<std::string> out{Line(enter, self, "enter", other)};
    for (long long s = enter + 1; s < exit; ++s) out.push_back(Line(s, self, "stay", other));
    out.push_back(Line(exit, self, "exit", other));
    return out;
}

// Runs an action from inside a callback.
class OnEnter : public Component {
public:
    explicit OnEnter(std::function<void(Collider&)> f) : _f(std::move(f)) {}
    void OnTriggerEnter(Collider& other) override { _f(other); }

private:
    std::function<void(Collider&)> _f;
};

class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        journal.clear();
    }

    // A gravity-free ball gliding along +X at 10 units/s (0.2 per step).
    static Rigidbody& Glider(const std::string& name, Vector3 at) {
        Rigidbody& rb = Ball(name, at);
        rb.useGravity = false;
        rb.SetVelocity({10, 0, 0});
        rb.gameObject().AddComponent<Journal>(journal);
        return rb;
    }
    static GameObject& Gate(const std::string& name, Vector3 at, Vector3 size = {2, 2, 2}) {
        BoxCollider& box = TriggerBox(name, at, size);
        box.gameObject().AddComponent<Journal>(journal);
        return box.gameObject();
    }
};
}  // namespace

TEST_F(TriggerTest, ABodyPassingThroughEntersStaysAndExitsOnTheExactSteps) {
    Gate("Gate", {0, 0, 0});
    Glider("Ball", {-3, 0, 0});
    // The ball overlaps while |x| < 1.5: from x = -1.4 (step 8) to x = 1.4 (step 22).
    Steps(30);
    EXPECT_EQ(Of("Gate"), Visit("Gate", "Ball", 8, 23));
    EXPECT_EQ(Of("Ball"), Visit("Ball", "Gate", 8, 23));
}

// A still trigger is found however far left of the body its box starts.
TEST_F(TriggerTest, StillTriggersAreFoundWhateverTheirWidth) {
    Gate("Wide", {-20, 0, 0}, {44, 2, 2});  // -42 .. 2 along X
    Gate("FarLeft", {-50, 0, 0}, {20, 2, 2});
    Gate("Ahead", {6, 0, 0});
    Glider("Ball", {-3, 0, 0});
    // The ball overlaps the wide one while x < 2.5: up to x = 2.4 (step 27).
    Steps(30);
    EXPECT_EQ(Of("Wide"), Visit("Wide", "Ball", 1, 28));
    EXPECT_TRUE(Of("FarLeft").empty());
    EXPECT_TRUE(Of("Ahead").empty());
}

TEST_F(TriggerTest, BothSidesHearOfItInPairOrderWithinAStep) {
    Gate("Gate", {0, 0, 0});
    Glider("Ball", {-1.45f, 0, 0});
    Steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"1 Gate enter Ball", "1 Ball enter Gate"}));
}

TEST_F(TriggerTest, PairsAreDeliveredInCreationOrderWhateverTheirPlace) {
    Gate("Third", {4, 0, 0});
    Gate("First", {-4, 0, 0});
    Gate("Second", {0, 0, 0});
    Rigidbody& wide = Glider("Wide", {0, 0, 0});
    wide.SetVelocity({0, 0, 0});
    wide.GetComponent<SphereCollider>()->radius = 6;
    Steps(1);
    EXPECT_EQ(Of("Wide"), (std::vector<std::string>{"1 Wide enter Third", "1 Wide enter First", "1 Wide enter Second"}));
}

TEST_F(TriggerTest, ATriggerUnderABodyAlsoTellsTheBodysObject) {
    Gate("Diamond", {0, 0, 0});
    GameObject& racer = Object("Racer", {-3, 0, 0});
    auto& rb = racer.AddComponent<Rigidbody>();  // no solid shape: only the child senses
    rb.useGravity = false;
    rb.SetVelocity({10, 0, 0});
    racer.AddComponent<Journal>(journal);
    GameObject& sensor = Object("Sensor", {-3, 0, 0}, &racer.transform());
    AddSphere(sensor, 0.5f, true);
    sensor.AddComponent<Journal>(journal);

    Steps(9);
    EXPECT_EQ(Of("Diamond"), (std::vector<std::string>{"8 Diamond enter Sensor", "9 Diamond stay Sensor"}));
    EXPECT_EQ(Of("Sensor"), (std::vector<std::string>{"8 Sensor enter Diamond", "9 Sensor stay Diamond"}));
    EXPECT_EQ(Of("Racer"), (std::vector<std::string>{"8 Racer enter Diamond", "9 Racer stay Diamond"}));
}

TEST_F(TriggerTest, ABodysOwnTriggerDoesNotPairWithItsOwnShape) {
    Rigidbody& rb = Glider("Racer", {0, 0, 0});
    rb.SetVelocity({0, 0, 0});
    AddSphere(rb.gameObject(), 1, true);
    Steps(5);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, AFollowerTriggerPairsWithStaticTriggersAndSolidsAndKeepsPairingOnceStill) {
    Gate("Diamond", {0, 0, 0});
    GameObject& floor = Floor({20, 1, 20});
    floor.AddComponent<Journal>(journal);
    GameObject& magnet = Gate("Magnet", {-3.1f, 0.4f, 0}, {1, 1, 1});  // sunk a little into the floor
    Steps(1);
    EXPECT_TRUE(journal.empty()) << "still, it is as static as the others";

    for (int i = 0; i < 10; ++i) {  // moved by code, as a follower does, then left in place
        magnet.transform().SetPosition(magnet.transform().Position() + Vector3(0.25f, 0, 0));
        Steps(1);
    }
    Steps(3);
    const long long last = StepCount();
    // The magnet overlaps the diamond from x = -1.5 (exclusive), i.e. the 7th move.
    ASSERT_FALSE(Of("Diamond").empty());
    EXPECT_EQ(Of("Diamond").front(), "8 Diamond enter Magnet");
    EXPECT_EQ(Of("Diamond").back(), Line(last, "Diamond", "stay", "Magnet"));
    EXPECT_EQ(Of("Floor").front(), "2 Floor enter Magnet");
    EXPECT_EQ(Of("Floor").back(), Line(last, "Floor", "stay", "Magnet"));
}

TEST_F(TriggerTest, StaticOnesNeverPair) {
    Floor().AddComponent<Journal>(journal);
    Gate("A", {0, 0, 0});
    Gate("B", {0.5f, 0, 0});  // overlaps A and the floor
    Steps(10);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, AFollowerSeesABodyThatIsStill) {
    Rigidbody& ball = Glider("Ball", {0, 0, 0});
    ball.SetVelocity({0, 0, 0});
    GameObject& probe = Gate("Probe", {3, 0, 0}, {1, 1, 1});
    probe.transform().SetPosition({0.5f, 0, 0});
    Steps(2);
    EXPECT_EQ(Of("Probe"), (std::vector<std::string>{"1 Probe enter Ball", "2 Probe stay Ball"}));
}

namespace {
struct LeaveCase {
    const char* name;
    std::function<void(GameObject& ball)> leave;
    std::function<void(GameObject& ball)> comeBack;  // empty when it cannot
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveTest : public TriggerTest, public ::testing::WithParamInterface<LeaveCase> {};
}  // namespace

TEST_P(LeaveTest, TheLeaverGetsItsExitAtOnceAndNoMoreStays) {
    Gate("Gate", {0, 0, 0});
    Rigidbody& rb = Glider("Ball", {0, 0, 0});
    rb.SetVelocity({0, 0, 0});
    GameObject& ball = rb.gameObject();
    Steps(2);
    journal.clear();

    GetParam().leave(ball);
    EXPECT_EQ(Of("Gate"), (std::vector<std::string>{"2 Gate exit Ball"})) << "delivered when it leaves, not a step later";
    Steps(3);
    EXPECT_EQ(Of("Gate"), (std::vector<std::string>{"2 Gate exit Ball"}));

    if (GetParam().comeBack) {
        GetParam().comeBack(ball);
        Steps(1);
        EXPECT_EQ(Of("Gate").back(), "6 Gate enter Ball");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveTest,
    ::testing::Values(LeaveCase{"ColliderSwitchedOff", [](GameObject& b) { b.GetComponent<Collider>()->SetEnabled(false); },
                                [](GameObject& b) { b.GetComponent<Collider>()->SetEnabled(true); }},
                      LeaveCase{"ObjectSwitchedOff", [](GameObject& b) { b.SetActive(false); },
                                [](GameObject& b) { b.SetActive(true); }},
                      LeaveCase{"ColliderDestroyed", [](GameObject& b) { Destroy(*b.GetComponent<Collider>()); }, nullptr},
                      LeaveCase{"ObjectDestroyed", [](GameObject& b) { Destroy(b); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, TheLeaversOwnComponentsHearTheExitToo) {
    Gate("Gate", {0, 0, 0});
    Rigidbody& rb = Glider("Ball", {0, 0, 0});
    rb.SetVelocity({0, 0, 0});
    Steps(1);
    journal.clear();
    rb.gameObject().GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"1 Gate exit Ball", "1 Ball exit Gate"}));
}

TEST_F(TriggerTest, ACallbackMayDestroyAnotherPairsColliderMidDelivery) {
    GameObject& gate = Gate("Gate", {0, 0, 0}, {4, 4, 4});
    Rigidbody& first = Glider("First", {-1, 0, 0});
    Rigidbody& second = Glider("Second", {1, 0, 0});
    first.SetVelocity({0, 0, 0});
    second.SetVelocity({0, 0, 0});
    GameObject* victim = &second.gameObject();
    gate.AddComponent<OnEnter>([&](Collider& other) {
        if (&other.gameObject() == &first.gameObject() && victim) {
            Destroy(*victim);
            victim = nullptr;
        }
    });
    Steps(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"1 Gate enter First", "1 First enter Gate", "2 Gate stay First",
                                                 "2 First stay Gate"}))
        << "the destroyed one was never announced, so it gets no exit either";
}

TEST_F(TriggerTest, ACallbackMaySwitchItsOwnColliderOff) {
    GameObject& gate = Gate("Gate", {0, 0, 0}, {4, 4, 4});
    Rigidbody& a = Glider("A", {-1, 0, 0});
    Rigidbody& b = Glider("B", {1, 0, 0});
    a.SetVelocity({0, 0, 0});
    b.SetVelocity({0, 0, 0});
    gate.AddComponent<OnEnter>([&](Collider&) { gate.GetComponent<Collider>()->SetEnabled(false); });
    Steps(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"1 Gate enter A", "1 A enter Gate", "1 Gate exit A", "1 A exit Gate"}))
        << "the exit waits for the enter to reach both sides; the pair with B is dropped unannounced";
}

TEST_F(TriggerTest, GrowingATriggerAtRunTimeFindsNewOverlaps) {
    BoxCollider& gate = TriggerBox("Gate", {0, 0, 0}, {1, 1, 1});
    gate.gameObject().AddComponent<Journal>(journal);
    Rigidbody& ball = Glider("Ball", {2, 0, 0});
    ball.SetVelocity({0, 0, 0});
    Steps(2);
    EXPECT_TRUE(journal.empty());
    gate.size = {4, 4, 4};
    Steps(1);
    EXPECT_EQ(Of("Gate"), (std::vector<std::string>{"3 Gate enter Ball"}));
}

// A setting changed by a callback, inside the step, after the step looked at every collider.
TEST_F(TriggerTest, ASettingChangedInACallbackIsSeenAtTheNextStep) {
    BoxCollider& far = TriggerBox("Far", {0, 0, 6}, {1, 1, 1});
    far.gameObject().AddComponent<Journal>(journal);
    Gate("Gate", {0, 0, 0}).AddComponent<OnEnter>([&far](Collider&) { far.size = Vector3(4, 4, 14); });
    Glider("Ball", {-3, 0, 0});
    Steps(8);
    EXPECT_TRUE(Of("Far").empty());
    Steps(1);
    EXPECT_EQ(Of("Far"), (std::vector<std::string>{"9 Far enter Ball"}));
}

TEST_F(TriggerTest, TurningASolidIntoATriggerStopsTouchesAndStartsOverlaps) {
    GameObject& floor = Floor({20, 1, 20});
    floor.AddComponent<Journal>(journal);
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(3);
    ASSERT_FALSE(Of("Floor").empty());
    EXPECT_EQ(Of("Floor").back(), "3 Floor touch Ball");
    journal.clear();

    floor.GetComponent<Collider>()->isTrigger = true;
    Steps(1);
    EXPECT_EQ(Of("Floor"), (std::vector<std::string>{"4 Floor enter Ball"}));
    Steps(20);
    EXPECT_LT(ball.Position().y, 0) << "a trigger holds nothing up";
}

namespace {
// Turns its object in place every step, as the game's spinning pickups do.
class Turner : public Component {
public:
    void FixedUpdate() override {
        Vector3 e = transform().LocalEulerAngles();
        e.y += 7;
        transform().SetLocalEulerAngles(e);
    }
};

// A flat strip of mesh from x0 to x1, one unit wide, with its top at y = 0.
GameObject& Strip(const std::string& name, float x0, float x1) {
    GameObject& g = GameObject::Create(name);
    g.AddComponent<MeshCollider>().SetMesh({{x0, 0, -0.5f}, {x1, 0, -0.5f}, {x1, 0, 0.5f}, {x0, 0, 0.5f}},
                                           {0, 1, 2, 0, 2, 3});
    g.AddComponent<Journal>(journal);
    return g;
}
}  // namespace

// A box that only turns in place keeps what it met among things that hold still, until
// one of them changes or it moves.
TEST_F(TriggerTest, ATurningTriggerSeesChangesAroundItAndItsOwnMove) {
    GameObject& zone = Gate("Zone", {0, 0, 0}, {10, 2, 10});
    Floor({20, 1, 20}).transform().SetPosition({0, -3, 0});  // well under the spinner
    GameObject& spinner = Gate("Spinner", {0, 0.5f, 0}, {0.8f, 0.8f, 0.8f});
    spinner.AddComponent<Turner>();
    Steps(4);
    EXPECT_EQ(Of("Spinner"), (std::vector<std::string>{"1 Spinner enter Zone", "2 Spinner stay Zone", "3 Spinner stay Zone",
                                                       "4 Spinner stay Zone"}));

    journal.clear();
    zone.GetComponent<BoxCollider>()->SetEnabled(false);  // exits at once
    Steps(2);
    zone.GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Of("Spinner"), (std::vector<std::string>{"4 Spinner exit Zone", "7 Spinner enter Zone"}));

    journal.clear();
    zone.GetComponent<BoxCollider>()->size = {10, 2, 0.5f};  // shrunk away from it...
    spinner.transform().SetPosition({0, 0.5f, 3});           // ...while it moves away too
    Steps(1);
    zone.GetComponent<BoxCollider>()->size = {10, 2, 10};
    Steps(1);
    EXPECT_EQ(Of("Spinner"), (std::vector<std::string>{"8 Spinner exit Zone", "9 Spinner enter Zone"}));
    EXPECT_TRUE(Of("Floor").empty());
}

// A sphere moved along by code over two strips with a gap: each strip is met exactly
// while the sphere reaches it, as its neighbourhood of triangles is gathered afresh.
TEST_F(TriggerTest, ASphereGlidingOverMeshesMeetsEachWhileItReachesIt) {
    Strip("A", 0, 5);
    Strip("B", 6, 11);
    GameObject& probe = Object("Probe", {-1, 0.2f, 0});
    AddSphere(probe, 0.3f, true);
    probe.AddComponent<Journal>(journal);
    for (int k = 1; k <= 52; ++k) {
        probe.transform().SetPosition({-1 + 0.25f * static_cast<float>(k), 0.2f, 0});
        Steps(1);
    }
    // It reaches a strip while its centre is within 0.22 of the strip's ends (0.3 radius, 0.2 up).
    std::vector<std::string> want = Visit("Probe", "A", 4, 25);
    for (const std::string& line : Visit("Probe", "B", 28, 49)) want.push_back(line);
    EXPECT_EQ(Of("Probe"), want);
    EXPECT_EQ(Of("A").front(), "4 A enter Probe");
    EXPECT_EQ(Of("B").back(), "49 B exit Probe");
}

TEST_F(TriggerTest, ATriggerTakesTheBodyOfWhateverItHangsUnderNow) {
    GameObject& top = Object("Top", {0, 0, 0});
    auto& topBody = top.AddComponent<Rigidbody>();
    topBody.useGravity = false;
    GameObject& mid = Object("Mid", {0, 0, 0}, &top.transform());
    GameObject& sensor = Object("Sensor", {0, 0, 0}, &mid.transform());
    SphereCollider& s = AddSphere(sensor, 0.5f, true);
    EXPECT_EQ(s.AttachedRigidbody(), &topBody);

    auto& midBody = mid.AddComponent<Rigidbody>();
    EXPECT_EQ(s.AttachedRigidbody(), &midBody);
    midBody.SetEnabled(false);
    EXPECT_EQ(s.AttachedRigidbody(), &midBody) << "a switched-off body is still the one it hangs under";
    Destroy(midBody);
    EXPECT_EQ(s.AttachedRigidbody(), &topBody);
    sensor.transform().SetParent(nullptr);
    EXPECT_EQ(s.AttachedRigidbody(), nullptr);

    // Hung under a moving body, it tells that body's object of what it meets.
    Gate("Gate", {3, 0, 0});
    GameObject& racer = Object("Racer", {0, 0, 0});
    auto& rb = racer.AddComponent<Rigidbody>();
    rb.useGravity = false;
    racer.AddComponent<Journal>(journal);
    Steps(1);
    sensor.transform().SetParent(&racer.transform());
    rb.SetVelocity({10, 0, 0});
    Steps(5);  // the sensor's edge passes 2 at x = 1.5: after the 8th step of 0.2
    Steps(5);
    ASSERT_FALSE(Of("Racer").empty());
    EXPECT_EQ(Of("Racer").front(), "9 Racer enter Gate");
}

namespace {
// Overrides one contact hook, protected; the class using it overrides none itself.
class EnterCounter : public Component {
public:
    int enters = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++enters; }
};
class QuietGate : public EnterCounter {};
}  // namespace

TEST_F(TriggerTest, AContactHookOverriddenAnywhereInTheClassLineIsCalled) {
    auto& counter = Gate("Gate", {0, 0, 0}).AddComponent<QuietGate>();
    Glider("Ball", {-3, 0, 0});
    Steps(30);
    EXPECT_EQ(counter.enters, 1);
    EXPECT_EQ(Of("Gate"), Visit("Gate", "Ball", 8, 23)) << "the journal beside it hears every hook";
}

// A trigger that held still for many steps is not looked at while nothing still moves; once
// something above it moves it, or it is moved itself, the very next step must see it there.
TEST_F(TriggerTest, AStillTriggerMovedAfterLongStillnessIsFoundAtItsNewPlace) {
    GameObject& holder = Object("Holder", {0, 0, 0});
    GameObject& gate = Object("Gate", {20, 0, 0}, &holder.transform());
    AddBox(gate, {2, 2, 2}, true);
    gate.AddComponent<Journal>(journal);
    Rigidbody& ball = Ball("Ball", {0, 0, 0});
    ball.useGravity = false;
    Steps(20);
    ASSERT_TRUE(Of("Gate").empty());
    holder.transform().SetPosition({-20, 0, 0});  // the gate now sits on the ball
    Steps(1);
    EXPECT_EQ(Of("Gate"), (std::vector<std::string>{"21 Gate enter Ball"}));
    gate.transform().SetLocalPosition({40, 0, 0});  // and off it again
    Steps(1);
    EXPECT_EQ(Of("Gate").back(), "22 Gate exit Ball");
}
