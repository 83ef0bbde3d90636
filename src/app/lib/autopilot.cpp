#include "app/lib/autopilot.h"

#include <algorithm>
#include <cmath>

#include "content/game_assets.h"
#include "core/game_manager.h"
#include "core/tags.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/ui/rect_transform.h"
#include "racer/player_road.h"
#include "track/track_layout.h"

namespace {
constexpr float LookAhead = 40;
constexpr float LaneMargin = 4.1f;  // the steering target refuses the lane's edge itself
constexpr float HoleMargin = 1.3f;
constexpr float MaxDragPixels = 80;
constexpr float BridgeLookAhead = 22;
constexpr float BridgeMargin = 1.0f;

bool Shown(const char* name) {
    GameObject* g = GameObject::Find(name);
    return g != nullptr;
}
}  // namespace

bool Autopilot::PressAt(const char* name) {
    GameObject* g = GameObject::Find(name);
    auto* rect = g ? g->GetComponent<RectTransform>() : nullptr;
    if (!rect) return false;
    auto& in = Input::State();
    in.pointerPosition = rect->ScreenCenter();
    in.pointerHeld = true;
    in.pointerPressedThisFrame = true;
    return true;
}

void Autopilot::TapObject(const char* name) {
    if (!PressAt(name)) return;
    _tapRelease = 1;
    _cooldown = 20;
}

void Autopilot::BeforeFrame() {
    auto& in = Input::State();
    if (_tapRelease > 0 && --_tapRelease == 0) {
        in.pointerHeld = false;
        in.pointerReleasedThisFrame = true;
        return;
    }
    if (_cooldown > 0) --_cooldown;
    if (!GameManager::Instance) return;
    const GameState state = GameManager::Instance->GetCurrentGameState();
    if (state == GameState::Play) {
        if (steers) Steer();
        return;
    }
    if (in.pointerHeld) {  // let go of the race's hold before tapping anything
        in.pointerHeld = false;
        in.pointerReleasedThisFrame = true;
        return;
    }
    if (_cooldown > 0) return;
    if (state == GameState::Idle && Shown(names::ScreenCTA) && !Shown(names::PlayerLoading))
        TapObject(names::ScreenCTA);
    else if (state == GameState::Win && tapsContinue && Shown(names::NextButton))
        TapObject(names::NextButton);
}

void Autopilot::Survey() {
    const void* scene = &SceneManager::GetActiveScene();
    if (scene == _surveyed && _level && _wheel) return;
    _surveyed = scene;
    _wheel = GameObject::Find(names::WheelBlue);
    _road = _wheel ? _wheel->transform().Parent()->gameObject().GetComponent<PlayerRoad>() : nullptr;
    _sightings.clear();
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tags::Boost)) _sightings.push_back({g, 30});
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tags::Diamond)) _sightings.push_back({g, 10});
    _byX.clear();
    _level = GameObject::Find(names::Level);
}

void Autopilot::SortSightings() {
    bool moved = _byX.empty() && !_sightings.empty();
    for (const Sighting& s : _sightings)
        if (s.object && s.object->transform().Version() != s.version) moved = true;
    if (!moved) return;
    _byX.clear();
    for (size_t i = 0; i < _sightings.size(); ++i) {
        Sighting& s = _sightings[i];
        if (!s.object) continue;
        s.x = s.object->transform().Position().x;
        s.version = s.object->transform().Version();
        if (!std::isnan(s.x)) _byX.push_back(static_cast<int>(i));  // one with no x is never chosen
    }
    std::sort(_byX.begin(), _byX.end(), [this](int a, int b) {
        const float xa = _sightings[static_cast<size_t>(a)].x, xb = _sightings[static_cast<size_t>(b)].x;
        return xa != xb ? xa < xb : a < b;
    });
}

float Autopilot::ChooseTarget(float x, float z) const {
    // Prefer pads, then the diamond ahead closest to where the wheel already is.
    float best = z, bestScore = -1e9f;
    {
        // The distance ahead grows with x to the last bit, so the sightings within reach are one
        // stretch of those sorted by x; they are weighed in their own order, as all of them were.
        const auto aheadOf = [&](int i) { return _sightings[static_cast<size_t>(i)].x - x; };
        auto from = std::partition_point(_byX.begin(), _byX.end(), [&](int i) { return aheadOf(i) < 4; });
        _ahead.clear();
        for (auto it = from; it != _byX.end() && aheadOf(*it) <= LookAhead; ++it) _ahead.push_back(*it);
        std::sort(_ahead.begin(), _ahead.end());
        for (int i : _ahead) {
            const Sighting& s = _sightings[static_cast<size_t>(i)];
            if (!s.object || !s.object->ActiveInHierarchy()) continue;
            const float worth = s.worth;
            const Vector3 p = s.object->transform().Position();
            const float ahead = p.x - x;
            if (ahead < 4 || ahead > LookAhead) continue;
            // A lane change needs time: a target far to the side and close ahead is out of reach.
            const float reach = ahead * 0.35f;
            if (std::fabs(p.z - z) > reach + 0.8f) continue;
            const float score = worth - ahead * 0.5f - std::fabs(p.z - z) * 0.8f;
            if (score > bestScore) {
                bestScore = score;
                best = p.z;
            }
        }
    }
    const TrackLayout* layout = _level ? _level->GetComponent<TrackLayout>() : nullptr;
    if (layout) {
        for (const TrackLayout::Piece& p : layout->pieces) {
            if (!p.hole || p.x1 < x || p.x0 > x + LookAhead) continue;
            // Only the next hole counts: in a slalom the one after it wants the other side.
            // Stay clear of the hole: go round it on the wider side.
            const float lo = p.holeZ0 - HoleMargin, hi = p.holeZ1 + HoleMargin;
            if (best > lo && best < hi) {
                const float left = layout->halfWidth - p.holeZ1, right = p.holeZ0 + layout->halfWidth;
                best = left > right ? std::min(LaneMargin, (p.holeZ1 + layout->halfWidth) / 2)
                                    : std::max(-LaneMargin, (p.holeZ0 - layout->halfWidth) / 2);
            }
            break;
        }
    }
    if (layout) {
        for (const TrackLayout::Piece& p : layout->pieces) {
            if (p.x1 < x || p.x0 > x + LookAhead) continue;
            if (p.cloud && p.cloudZ1 > p.cloudZ0) {
                // A cloud on one side of a gap: take the side that catches.
                if (best < p.cloudZ0 + 1 || best > p.cloudZ1 - 1) best = (p.cloudZ0 + p.cloudZ1) / 2;
            }
            if (p.halfWidth > 0 && p.x0 < x + BridgeLookAhead) {
                // Ground of its own width ahead: be on it before it starts, and stay on it.
                const float room = std::max(0.0f, p.halfWidth - BridgeMargin);
                best = std::clamp(best, p.center - room, p.center + room);
                break;
            }
        }
    }
    return std::clamp(best, -LaneMargin, LaneMargin);
}

void Autopilot::Steer() {
    auto& in = Input::State();
    Survey();
    if (!_wheel || !_road) return;
    if (!in.pointerHeld) {
        in.pointerHeld = true;
        in.pointerPressedThisFrame = true;
        in.pointerPosition = {in.screenWidth * 0.5f, in.screenHeight * 0.3f};
        return;
    }
    const Vector3 p = _wheel->transform().Position();
    SortSightings();
    const float desired = ChooseTarget(p.x, p.z);
    // Turn moves the target by -dt * (pixels * 0.1 * 1000 / width) * DEBUG_LR.
    const float lr = GameAssets::Get().Tuning()->DEBUG_LR();
    const float dt = 1.0f / 60.0f;
    if (lr == 0) return;
    const float step = _road->TargetZ() - desired;
    float pixels = step * static_cast<float>(in.screenWidth) / (100.0f * dt * lr);
    pixels = std::clamp(pixels, -MaxDragPixels, MaxDragPixels);
    in.mouseX = pixels * 0.1f;
    in.pointerPosition.x = std::clamp(in.pointerPosition.x + pixels, 0.0f, static_cast<float>(in.screenWidth));
}
