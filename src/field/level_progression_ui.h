#pragma once
// The progress bar on the game screen: a filler for the player's progress from the start to
// the goal, and a marker per racer sliding along it.
#include "platform/engine/component.h"

class Image;
class RectTransform;

class LevelProgressionUI : public Component {
public:
    LevelProgressionUI() { drawingOnly = true; }  // it only moves the bar's markers and fill

    // Scene settings
    Ref<RectTransform> PlayerProgress;
    Ref<RectTransform> BotRed;
    Ref<RectTransform> BotOrange;
    Ref<RectTransform> BotYellow;
    Ref<RectTransform> BotPurple;
    Ref<RectTransform> BotGreen;
    Ref<Image> ProgressionFiller;

    void Init();
    float Progress(const GameObject& wheel) const;

    void Update() override;

private:
    void UpdatePlayer(const Ref<GameObject>& playerObject, const Ref<RectTransform>& uiObject);
    void UpdateFill();

    Ref<GameObject> _player;
    Ref<GameObject> _botRed, _botOrange, _botYellow, _botPurple, _botGreen;
    float _startX = 0;
    float _endX = 0;
};
