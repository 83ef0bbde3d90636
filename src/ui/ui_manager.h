#pragma once
#include "core/singleton_base_class.h"

class LevelProgressionUI;
class Text;

// Switches the screens of the level cycle; the game state machine decides, this shows.
class UIManager : public SingletonBaseClass<UIManager> {
public:
    // Scene settings
    Ref<GameObject> ScreenGame;
    Ref<GameObject> ScreenWin;
    Ref<GameObject> ScreenFail;
    Ref<GameObject> ScreenCTA;
    Ref<GameObject> ScreenShop;
    Ref<GameObject> ScreenSettings;
    Ref<GameObject> PlayerLoading;
    Ref<GameObject> Tuto;
    Ref<LevelProgressionUI> Progression;
    Ref<GameObject> RestartButton;
    Ref<Text> UILevelText;
    Ref<Text> UILevelTextNext;
    Ref<Text> LoadingLevelText;  // "LEVEL 02" on the loading cover; may be unset
    Ref<Text> LoadingWorldText;  // the world's name under it, set by the level as it is built; may be unset
    Ref<GameObject> UICollectibles;
    Ref<GameObject> SkipButton;
    Ref<GameObject> WinTryAgainButton;

    void ResetUI();
    void InitLevel(int level);
    void StartLevel();
    void Win(bool displayTryAgainButton);
    void Fail(bool displaySkipButton);
    // Level numbers on screen have at least two digits: 9 -> "09".
    static std::string LevelText(int level);

private:
    void SetupLevel();
    Routine RemoveLoading();
};
