/*
 * Moves a level between Idle, Play, Win and Fail, and tells the interface, the analytics and the
 * level loader about each step. The saved level number decides what loads next: winning or
 * skipping raises it first, and the reload methods then load whatever is saved.
 */
#include "core/game_manager.h"

#include <algorithm>
#include <cmath>

#include "core/collectibles_manager.h"
#include "core/player_prefs_manager.h"
#include "core/vantor_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "track/camera_manager.h"
#include "track/collectible_fx_manager.h"
#include "ui/haptic_presets.h"
#include "ui/ui_manager.h"

void GameManager::Start() {
    Application::SetTargetFrameRate(60);
    LevelManager->LoadLevelOnOpening();
}

void GameManager::Update() {
    if ((Application::isDevelopmentBuild() || Application::isEditor()) && Input::GetKeyUp(Key::Space)) {
        UIManager::Instance->ResetUI();
        LevelManager->LoadLevelFromPlayerPrefs();
    }
}

void GameManager::LevelLoaded(int levelIndex) {
    UIManager::Instance->ResetUI();
    UIManager::Instance->InitLevel(levelIndex);
    _currentGameState = GameState::Idle;
}

void GameManager::StartLevel() {
    // A repeated call during play is dropped, so each run sends one start event.
    if (_currentGameState == GameState::Play) return;
    UIManager::Instance->StartLevel();
    _currentGameState = GameState::Play;
    VantorManager::GameStartEvent(PlayerPrefsManager::GetLevel());
}

void GameManager::NextLevel() {
    UIManager::Instance->ResetUI();
    LevelManager->LoadLevelFromPlayerPrefs();
}

// A fail leaves the saved level alone, so loading it again replays the same level.
void GameManager::RestartLevel() { NextLevel(); }

void GameManager::SkipLevel() {
    UIManager::Instance->ResetUI();
    // Save before loading, because the loader reads the saved number.
    PlayerPrefsManager::SaveLevel(PlayerPrefsManager::GetLevel() + 1);
    LevelManager->LoadLevelFromPlayerPrefs();
    _failsCount = 0;
}

void GameManager::RestartLevelAfterWin() {
    UIManager::Instance->ResetUI();
    // The win has already saved the next level: after winning level 5 the store holds 6, and this
    // returns it to 5.
    PlayerPrefsManager::SaveLevel(PlayerPrefsManager::GetLevel() - 1);
    LevelManager->LoadLevelFromPlayerPrefs();
}

void GameManager::LoadLevelImmediate(int index) {
    UIManager::Instance->ResetUI();
    LevelManager->LoadLevelByIndex(index);
}

float GameManager::LevelScore() const { return static_cast<float>(CollectiblesManager::Instance->GetLevelScore()); }

void GameManager::Fail() {
    if (_currentGameState == GameState::Fail) return;
    HapticPresets::Instance->TriggerMediumImpact();
    ++_failsCount;
    _currentGameState = GameState::Fail;
    // Zero turns the skip offer off; with 3, the third fail is the first to pass true.
    UIManager::Instance->Fail(_failsCount >= FailAmountForSkipButton && FailAmountForSkipButton != 0);
    VantorManager::GameEndEvent(false, LevelScore(), PlayerPrefsManager::GetLevel());
    CameraManager::Instance->Fail();
}

// With 5 coin levels, 3 diamonds and multiplier 7, the factor is 1.5 and the bonus 31.5, paid as
// 32; the score stays 31.5. A bonus of 4.5 would pay 4.
GameManager::Reward GameManager::ComputeReward(int coins, int levelDiamonds, int multiplier) {
    // Every operation rounds to single precision, as the reward has always been computed.
    const float factor = 1.0f + static_cast<float>(coins) * 0.1f;
    // The integer product first, as always; in 64 bits so that no count can overflow it.
    const float bonus = factor * static_cast<float>(static_cast<long long>(multiplier) * levelDiamonds);
    float score = factor * (static_cast<float>(levelDiamonds) * static_cast<float>(multiplier));
    // A win without diamonds still scores 1, though its bonus is 0.
    if (!(score > 1.0f)) score = 1.0f;
    // nearbyint rounds half to even in the default rounding mode.
    const double rounded = std::nearbyint(static_cast<double>(bonus));
    // Clamp while still a double: converting an out-of-range value to int is undefined, and a
    // float could not hold this limit exactly.
    const double most = PlayerPrefsManager::MaxCollectibles;
    return {static_cast<int>(std::clamp(rounded, -most, most)), score};
}

void GameManager::Win() {
    // A second report of the same win must not pay again or advance the level twice.
    if (_currentGameState == GameState::Win) return;
    _currentGameState = GameState::Win;
    const int coins = PlayerPrefsManager::GetPowerupLevel("Coins");
    const Reward reward = ComputeReward(coins, CollectiblesManager::Instance->GetLevelScore(), _endingMultiplier);
    // The bonus belongs to the level won: owned and saved with the count at the win, so neither
    // a quick continue nor a quit while it flies can move or lose it. The flight only shows it.
    CollectiblesManager::Instance->CreditBonus(reward.bonus);
    CollectibleFXManager::Instance->TriggerBonus(_endingBonusPos, reward.bonus);
    UIManager::Instance->Win(false);
    // Send the event before SaveLevel moves the number on, so it names the level just won.
    VantorManager::GameEndEvent(true, reward.score, PlayerPrefsManager::GetLevel());
    PlayerPrefsManager::SaveLevel(PlayerPrefsManager::GetLevel() + 1);
}

void GameManager::OnApplicationQuit() {
    // Quitting during play counts as a loss with the score so far; Win and Fail have already sent
    // their own end events.
    if (_currentGameState == GameState::Play)
        VantorManager::GameEndEvent(false, LevelScore(), PlayerPrefsManager::GetLevel());
}

void GameManager::SetMultiplier(int mult, Vector3 pos) {
    _endingMultiplier = mult;
    _endingBonusPos = pos;
    MultiplierSet.Invoke(mult);
}

int GameManager::GetZoningIndex() { return LevelManager->GetCurrentZoningIndex(); }
