#pragma once
#include "core/game_state.h"
#include "core/levels_manager_parent.h"
#include "core/singleton_base_class.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

// The spine of the game: the state of the current level, its start, win reward and fail.
class GameManager : public SingletonBaseClass<GameManager> {
public:
    // Scene settings
    int FailAmountForSkipButton = 0;
    Ref<LevelsManagerParent> LevelManager;

    void LevelLoaded(int levelIndex);
    void StartLevel();
    void LoadLevelImmediate(int index);
    void NextLevel();
    void RestartLevel();
    void SkipLevel();
    void RestartLevelAfterWin();
    void Fail();
    void Win();
    GameState GetCurrentGameState() const { return _currentGameState; }
    int GetZoningIndex();
    void SetMultiplier(int mult, Vector3 pos);
    // What the last brick reported: the win pays with it (0 before any brick).
    int EndingMultiplier() const { return _endingMultiplier; }

    // The win reward: bonus diamonds and analytics score, in single precision.
    struct Reward {
        int bonus;
        float score;
    };
    static Reward ComputeReward(int coins, int levelDiamonds, int multiplier);

    // Raised on each report from the bricks (the headless trace reads it).
    static inline Event<int> MultiplierSet;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    float LevelScore() const;

    GameState _currentGameState = GameState::Idle;
    int _failsCount = 0;
    int _endingMultiplier = 0;
    Vector3 _endingBonusPos{0, 0, 0};
};
