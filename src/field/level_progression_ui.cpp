/*
 * Turns each wheel's x position into a share of the way from the player's start to the goal, shown
 * by marker anchors and the filler. Init has to run first: it finds the wheels and the goal and
 * fixes both ends of the scale. Update then reuses those references every frame without searching
 * again.
 */
#include "field/level_progression_ui.h"

#include <algorithm>

#include "core/tags.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {
// Giving both anchors the same x pins the marker at that fraction of its parent's width, whatever
// the width is.
void SetX(RectTransform& r, float p) {
    r.anchorMin.x = p;
    r.anchorMax.x = p;
}
}  // namespace

// With a start of 10 and an end of 110, a wheel at x 35 gives 0.25. A wheel behind the start gives
// 0 and one past the goal gives 1.
float LevelProgressionUI::Progress(const GameObject& wheel) const {
    const float t = (wheel.transform().Position().x - _startX) / (_endX - _startX);
    return t < 0 ? 0 : std::min(t, 1.0f);
}

void LevelProgressionUI::Init() {
    for (auto* marker : {&PlayerProgress, &BotRed, &BotOrange, &BotYellow, &BotPurple, &BotGreen}) SetX(**marker, 0);
    ProgressionFiller->fillAmount = 0;
    _player = GameObject::Find(names::WheelBlue);
    _botRed = GameObject::Find(names::WheelRed);
    _botOrange = GameObject::Find(names::WheelOrange);
    _botYellow = GameObject::Find(names::WheelYellow);
    _botPurple = GameObject::Find(names::WheelPurple);
    _botGreen = GameObject::Find(names::WheelGreen);
    GameObject* goal = GameObject::FindWithTag(tags::TriggerGoal);
    // The player's position at this moment is the zero point for the bots as well, so Init belongs
    // before the player rolls off.
    if (_player) _startX = _player->transform().Position().x;
    if (goal) _endX = goal->transform().Position().x;
    const std::pair<Ref<GameObject>*, Ref<RectTransform>*> bots[] = {{&_botRed, &BotRed},
                                                                     {&_botOrange, &BotOrange},
                                                                     {&_botYellow, &BotYellow},
                                                                     {&_botPurple, &BotPurple},
                                                                     {&_botGreen, &BotGreen}};
    // A bot that was not found in the level has its marker hidden.
    for (auto [wheel, marker] : bots) (*marker)->gameObject().SetActive(static_cast<bool>(*wheel));
    ProgressionFiller->fillAmount = 0;
}

void LevelProgressionUI::Update() {
    UpdatePlayer(_player, PlayerProgress);
    UpdatePlayer(_botRed, BotRed);
    UpdatePlayer(_botOrange, BotOrange);
    UpdatePlayer(_botYellow, BotYellow);
    UpdatePlayer(_botPurple, BotPurple);
    UpdatePlayer(_botGreen, BotGreen);
    UpdateFill();
}

void LevelProgressionUI::UpdatePlayer(const Ref<GameObject>& playerObject, const Ref<RectTransform>& uiObject) {
    if (!playerObject) return;
    SetX(*uiObject, Progress(*playerObject));
}

void LevelProgressionUI::UpdateFill() {
    if (_player) ProgressionFiller->fillAmount = Progress(*_player);
}
