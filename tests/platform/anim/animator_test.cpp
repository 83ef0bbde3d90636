// Triggers, bools and floats driving the state graph: a rider, a greeting popup, a panel.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "support/engine_fixture.h"

namespace {
using C = AnimatorController::Condition;

// Run's clock is scaled by the float "Speed", named in its AddState. The two Speed conditions are
// strict, so a value of exactly 0.1 moves neither way. Spin's exit has no condition, only the exit
// time 1.0: after its one second it goes to Run even at Speed 0, and Run's own condition then
// leads on to Idle.
std::shared_ptr<AnimatorController> Rider() {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle")
        .AddState("Run", 0.5f, true, "Speed")
        .AddState("Spin", 1, false)
        .AddTransition("Idle", "Run", {C::Greater("Speed", 0.1f)})
        .AddTransition("Run", "Idle", {C::Less("Speed", 0.1f)})
        .AddTransition(AnimatorController::AnyState, "Spin", {C::Trigger("Jump")})
        .AddTransition("Spin", "Run", {}, 1.0f);
    c->floatDefaults["Speed"] = 0;
    return c;
}

// A popup shown for two seconds after "Greet", then hidden again.
std::shared_ptr<AnimatorController> Greeting() {
    // Hidden is added first and is the state the tests find before any frame has run.
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Hidden")
        .AddState("Shown", 2, false)
        .AddTransition("Hidden", "Shown", {C::Trigger("Greet")})
        .AddTransition("Shown", "Hidden", {}, 1.0f);
    return c;
}

// A settings panel that follows the bool "Open".
std::shared_ptr<AnimatorController> Panel() {
    // The two conditions are opposites on one bool, so for either value one state has a way out
    // and the other has none. That is why a held value settles after one transition.
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Closed")
        .AddState("Opened")
        .AddTransition("Closed", "Opened", {C::If("Open")})
        .AddTransition("Opened", "Closed", {C::IfNot("Open")});
    return c;
}

class AnimatorTest : public EngineTest {
protected:
    // No frame runs in here, so a test can still set parameters or add listeners before the first
    // update. A null controller is allowed and leaves the animator without a graph.
    Animator& Make(std::shared_ptr<const AnimatorController> c) {
        auto& a = GameObject::Create("Animated").AddComponent<Animator>();
        a.controller = std::move(c);
        return a;
    }
};
}  // namespace

TEST_F(AnimatorTest, TriggerStaysPendingUntilATransitionConsumesIt) {
    auto& a = Make(Greeting());
    EXPECT_EQ(a.CurrentState(), "Hidden") << "the default state before the first frame";
    a.SetTrigger("Greet");
    EXPECT_TRUE(a.GetTrigger("Greet"));
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "Shown");
    EXPECT_FALSE(a.GetTrigger("Greet")) << "consumed by the transition";

    a.SetTrigger("Greet");  // no transition from Shown needs it: it waits
    Frames(10);
    EXPECT_TRUE(a.GetTrigger("Greet"));
    a.ResetTrigger("Greet");
    EXPECT_FALSE(a.GetTrigger("Greet"));

    // The popup lasts 2 s, so a normalized time above 0.9 needs more than 1.8 s in Shown: 1.7 s
    // from this call and the rest from the ten frames above. The next 0.2 s must then cross the
    // end. Changing any of these lengths moves the others' margins.
    RunFor(1.7f);
    EXPECT_EQ(a.CurrentState(), "Shown");
    EXPECT_GT(a.NormalizedTime(), 0.9f);
    RunFor(0.2f);
    EXPECT_EQ(a.CurrentState(), "Hidden") << "hidden again once the popup's time is up";
    Frames(5);
    EXPECT_EQ(a.CurrentState(), "Hidden") << "the reset trigger did not fire later";
}

TEST_F(AnimatorTest, TriggerSetBeforeTheAnimatorHasAControllerIsKept) {
    auto& a = Make(nullptr);
    a.SetTrigger("Greet");
    Frames(2);
    EXPECT_EQ(a.CurrentState(), "");
    // The trigger set two frames earlier is still pending, so a single frame takes the new graph
    // from Hidden straight to Shown.
    a.controller = Greeting();
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "Shown");
}

TEST_F(AnimatorTest, BoolConditionsFollowTheValueBothWays) {
    auto& a = Make(Panel());
    std::vector<std::string> entered;
    // Added before the first frame because entering the default state is reported too: the
    // expected list begins with "Closed". The extra held frames must add nothing to it.
    a.stateEntered.AddListener([&](const std::string& s) { entered.push_back(s); });
    Frames(3);
    EXPECT_EQ(a.CurrentState(), "Closed");
    a.SetBool("Open", true);
    EXPECT_TRUE(a.GetBool("Open"));
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "Opened");
    Frames(3);
    EXPECT_EQ(a.CurrentState(), "Opened") << "a held bool does not keep re-entering";
    a.SetBool("Open", false);
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "Closed");
    EXPECT_EQ(entered, (std::vector<std::string>{"Closed", "Opened", "Closed"}));
}

TEST_F(AnimatorTest, NormalizedTimeRunsWithGameTimeTimesTheSpeedParameter) {
    auto& a = Make(Rider());
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0) << "the controller's default";
    a.SetFloat("Speed", 2);
    Frames(1);
    ASSERT_EQ(a.CurrentState(), "Run");
    // The frame that entered Run may already have moved its clock, so progress is measured as a
    // difference from here.
    const float start = a.NormalizedTime();
    RunFor(0.5f);
    // 0.5 s at twice the speed of a 0.5 s cycle: two cycles.
    EXPECT_NEAR(a.NormalizedTime() - start, 2.0f, 1e-3f);
    // The animator's own speed multiplies with the parameter: 0.5 times 2 is 1, so the next 0.5 s
    // adds one cycle to the two already counted.
    a.speed = 0.5f;
    RunFor(0.5f);
    EXPECT_NEAR(a.NormalizedTime() - start, 3.0f, 1e-3f) << "a looping state counts on past 1";
}

TEST_F(AnimatorTest, AnyStateTriggerInterruptsAndAOneShotReturnsAtItsEnd) {
    auto& a = Make(Rider());
    a.SetFloat("Speed", 1);
    Frames(3);
    a.SetTrigger("Jump");
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "Spin");
    a.SetTrigger("Jump");
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "Spin") << "an any-state transition does not restart its own target";
    EXPECT_TRUE(a.GetTrigger("Jump"));
    // Left pending, Jump would fire again from Run as soon as Spin ended, and the check for Run
    // below would fail.
    a.ResetTrigger("Jump");
    RunFor(0.9f);
    EXPECT_EQ(a.CurrentState(), "Spin");
    EXPECT_LE(a.NormalizedTime(), 1.0f);
    // Spin lasts 1 s. The 0.9 s above stays short of that, and this 0.2 s goes past it.
    RunFor(0.2f);
    EXPECT_EQ(a.CurrentState(), "Run");
    a.SetFloat("Speed", 0);
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsAndBadGraphsAreNamed) {
    auto& a = Make(Rider());
    // Play acts at once, without a frame, and its second argument is the normalized time to start
    // from.
    a.Play("Spin", 0.5f);
    EXPECT_EQ(a.CurrentState(), "Spin");
    EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.5f);
    EXPECT_THROW(a.Play("Fly"), std::invalid_argument);

    auto broken = std::make_shared<AnimatorController>();
    // AddTransition accepts a target that does not exist; the missing name is reported by
    // Validate.
    broken->AddState("Idle").AddTransition("Idle", "Nowhere", {C::Trigger("Go")});
    try {
        broken->Validate();
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Nowhere"), std::string::npos) << e.what();
    }
    EXPECT_THROW(AnimatorController().AddState("A").AddState("A"), std::invalid_argument);
}

TEST_F(AnimatorTest, SwitchedOffAnimatorHoldsItsState) {
    auto& a = Make(Greeting());
    a.SetTrigger("Greet");
    Frames(1);
    a.gameObject().SetActive(false);
    // Five seconds is well over Shown's two, so the state could not survive this if its clock ran
    // on while the object is inactive.
    RunFor(5);
    EXPECT_EQ(a.CurrentState(), "Shown");
    a.gameObject().SetActive(true);
    RunFor(2.1f);
    EXPECT_EQ(a.CurrentState(), "Hidden");
}
