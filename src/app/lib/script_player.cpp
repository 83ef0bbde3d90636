/*
 * Feeds the checked steps into the shared Input state, one frame at a time. BeforeFrame sets the
 * input for the coming frame and starts steps until one has to wait or needs a frame to itself;
 * AfterFrame then decides whether a running wait is over. _next marks the current step and moves
 * on only when that step is finished or, for a drag, handed over to later frames. The two calls
 * must come in pairs around each frame, since waits start in one and end in the other. A failure
 * stops any further step from starting.
 */
#include "app/lib/script_player.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/tags.h"
#include "racer/player.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"

namespace {
// The player's racer has crossed the goal (the bricks and the win follow).
bool PlayerAtGoal() {
    // The Player component sits on the wheel's parent. Where there is no such wheel, each lookup
    // passes null on and the answer is false.
    GameObject* wheel = GameObject::Find(names::WheelBlue);
    Transform* root = wheel ? wheel->transform().Parent() : nullptr;
    const Player* racer = root ? root->gameObject().GetComponent<Player>() : nullptr;
    return racer && racer->GetState() == PlayerState::Goal;
}
}  // namespace

using nlohmann::json;

namespace {
// Spreads a drag over frames: 100 pixels take five, four of 24 and one of 4.
constexpr float DragPixelsPerFrame = 24;
constexpr float MouseAxisPerPixel = 0.1f;  // as a mouse's horizontal axis reads pixels
// Seconds, for a wait_until step without a timeout of its own.
constexpr double DefaultWaitUntilTimeout = 120;

// Depth first, the object itself before its children, so the first match in hierarchy order wins.
GameObject* FindAnyByName(GameObject& g, const std::string& name) {
    if (g.name == name) return &g;
    for (Transform* c : g.transform().Children())
        if (GameObject* hit = FindAnyByName(c->gameObject(), name)) return hit;
    return nullptr;
}

// Interface objects may be hidden: a tap on a hidden button must reach what is really there.
GameObject* FindIncludingInactive(const std::string& name) {
    GameObject* hit = GameObject::Find(name);
    if (hit) return hit;
    // The walk over the scenes cannot be stopped from inside, so the test on hit keeps the first
    // match and skips the remaining searches.
    Engine::Get().ForEachLoadedScene([&](Scene& s) {
        for (GameObject* root : s.RootObjects())
            if (!hit) hit = FindAnyByName(*root, name);
    });
    return hit;
}

// The final Space is not reached by a checked script, since CheckStep admits only the names in
// this table.
Key KeyByName(const std::string& n) {
    static const std::pair<const char*, Key> keys[] = {
        {"Space", Key::Space}, {"Return", Key::Return}, {"Escape", Key::Escape}, {"Left", Key::Left},
        {"Right", Key::Right}, {"A", Key::A},           {"D", Key::D},           {"M", Key::M}};
    for (auto& [name, k] : keys)
        if (n == name) return k;
    return Key::Space;
}

// Half the width and a quarter of the height: (270, 240) on a 540 by 960 screen.
Vector2 HoldPoint() {
    auto& s = Input::State();
    return {s.screenWidth * 0.5f, s.screenHeight * 0.25f};
}
}  // namespace

// Needs _next to be a valid index, so a failure must be worded before the step is passed.
std::string ScriptPlayer::Where() const { return "steps[" + std::to_string(_next) + "] " + _steps[_next].dump(); }

void ScriptPlayer::BeforeFrame() {
    auto& in = Input::State();
    // A drag moves on in the background while later steps, such as a wait, already run. Done stays
    // false until it has finished.
    if (_dragLeft != 0) {
        const float move = std::clamp(_dragLeft, -DragPixelsPerFrame, DragPixelsPerFrame);
        _dragLeft -= move;
        // Float subtraction can leave a tiny rest; without this it would cost another frame of
        // movement.
        if (std::abs(_dragLeft) < 1e-3f) _dragLeft = 0;
        // The axis and the pointer move together, so code reading either sees the same drag: 24
        // pixels add 2.4 to mouseX.
        in.mouseX += move * MouseAxisPerPixel;
        in.pointerPosition.x += move;
    }
    // A tap takes two frames, and _next passes it only here, after the press has been seen for a
    // whole frame.
    if (_tapRelease) {
        in.pointerHeld = false;
        in.pointerReleasedThisFrame = true;
        _tapRelease = false;
        ++_next;
        return;  // the release owns this frame
    }
    // Steps that take no time share a frame: a hold, a drag and the start of a wait can all happen
    // in one pass.
    while (!_active && _next < _steps.size() && !_failure && !_quit) {
        // Read before StartStep, which may already move _next to the following step.
        const std::string kind = StepKind(_steps[_next]);
        StartStep();
        // Without the break, a key_down followed by its key_up would press and release the key
        // within the same frame.
        if (kind == "tap" || kind == "key_down" || kind == "key_up") break;  // one frame each
    }
}

void ScriptPlayer::StartStep() {
    const json& step = _steps[_next];
    const std::string kind = StepKind(step);
    const json& v = step[kind];
    auto& in = Input::State();
    const double now = Time::timeAsDouble();
    if (kind == "wait") {
        // A wait of 0 still lasts one frame, since only AfterFrame ends it.
        _until = now + v.get<double>();
        _active = true;
    } else if (kind == "wait_frames") {
        _framesLeft = v.get<long long>();
        _active = true;
    } else if (kind == "wait_until") {
        _until = now + step.value("timeout", DefaultWaitUntilTimeout);
        _active = true;
    } else if (kind == "tap") {
        GameObject* target = FindIncludingInactive(v.get<std::string>());
        RectTransform* rect = target ? target->GetComponent<RectTransform>() : nullptr;
        if (!rect) {
            _failure = Where() + ": no interface object named '" + v.get<std::string>() + "'";
            return;
        }
        in.pointerPosition = rect->ScreenCenter();
        in.pointerHeld = true;
        in.pointerPressedThisFrame = true;
        _tapRelease = true;  // the next frame releases and ends the step
    } else if (kind == "hold") {
        // The pressed and released flags are set only on a change, so a second hold: true does not
        // press again. The pointer stays down through later steps until something releases it.
        const bool hold = v.get<bool>();
        if (hold && !in.pointerHeld) {
            in.pointerPosition = HoldPoint();
            in.pointerPressedThisFrame = true;
        } else if (!hold && in.pointerHeld) {
            in.pointerReleasedThisFrame = true;
        }
        in.pointerHeld = hold;
        ++_next;
    } else if (kind == "drag") {
        // Adds to what is left of an earlier drag: 100 followed at once by -40 moves 60 in all.
        _dragLeft += v.get<float>();
        ++_next;
    } else if (kind == "key_down") {
        in.keysDown.insert(KeyByName(v.get<std::string>()));
        in.keysHeld.insert(KeyByName(v.get<std::string>()));
        ++_next;
    } else if (kind == "key_up") {
        in.keysUp.insert(KeyByName(v.get<std::string>()));
        in.keysHeld.erase(KeyByName(v.get<std::string>()));
        ++_next;
    } else if (kind == "autopilot") {
        // Calling an empty std::function throws, so a missing hook becomes an ordinary step
        // failure.
        if (!setAutopilot) {
            _failure = Where() + ": the autopilot is not available";
            return;
        }
        setAutopilot(v.get<bool>());
        ++_next;
    } else if (kind == "screenshot") {
        _screenshot = v.get<std::string>();
        ++_next;
    } else if (kind == "quit") {
        // Ends the loop in BeforeFrame, so steps after a quit are not started.
        _quit = true;
        ++_next;
    }
}

void ScriptPlayer::AfterFrame() {
    // Only the three waits set _active, so whatever is neither wait nor wait_frames below is a
    // wait_until.
    if (!_active || _failure) return;
    const json& step = _steps[_next];
    const std::string kind = StepKind(step);
    const double now = Time::timeAsDouble();
    if (kind == "wait") {
        // The small allowance keeps rounding in the summed time from stretching a wait by one more
        // frame.
        if (now + 1e-6 >= _until) {
            _active = false;
            ++_next;
        }
        return;
    }
    if (kind == "wait_frames") {
        // The frame in which the step started counts too: 3 goes to 2, 1 and 0, and ends after the
        // third frame.
        if (--_framesLeft <= 0) {
            _active = false;
            ++_next;
        }
        return;
    }
    // wait_until
    const std::string want = step[kind].get<std::string>();
    // Tested before the deadline, so a state reached on the very last frame still counts. Without
    // a GameManager the step simply keeps waiting until it times out.
    if (want == "Goal" ? PlayerAtGoal()
                       : GameManager::Instance && want == ToString(GameManager::Instance->GetCurrentGameState())) {
        _active = false;
        ++_next;
    } else if (now > _until) {
        const std::string seen = GameManager::Instance ? ToString(GameManager::Instance->GetCurrentGameState()) : "none";
        _failure = Where() + ": timed out waiting for " + want + " (state is " + seen + ")";
    }
}
