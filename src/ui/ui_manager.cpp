/*
 * Shows and hides the screens by switching their objects on and off. InitLevel fills the level
 * texts, then sets the level up at once for level 1 or below, or puts up PlayerLoading and leaves
 * the setup to a routine 1.5 seconds later. StartLevel clears what was shown before the race, and
 * Win or Fail brings up its end screen.
 */
#include "ui/ui_manager.h"

#include <cstdio>

#include "core/collectibles_manager.h"
#include "core/player_prefs_manager.h"
#include "field/level_progression_ui.h"
#include "platform/ui/text.h"

namespace {
void Show(const Ref<GameObject>& g, bool visible) { g->SetActive(visible); }
}  // namespace

std::string UIManager::LevelText(int level) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", level);
    return buf;
}

void UIManager::ResetUI() {
    for (auto* g : {&ScreenGame, &ScreenWin, &ScreenFail, &ScreenSettings, &ScreenCTA, &UICollectibles, &ScreenShop,
                    &PlayerLoading, &RestartButton, &Tuto})
        Show(*g, false);
}

void UIManager::InitLevel(int level) {
    UILevelText->text = LevelText(level);
    UILevelTextNext->text = LevelText(level + 1);
    if (LoadingLevelText) LoadingLevelText->text = "LEVEL " + LevelText(level);
    Progression->Init();
    if (level <= 1) {
        // SetupLevel switches ScreenShop on, so hiding the shop has to come after it.
        SetupLevel();
        Show(ScreenShop, false);
        Show(Tuto, true);
    } else {
        Show(PlayerLoading, true);
        StartRoutine(RemoveLoading());
    }
}

Routine UIManager::RemoveLoading() {
    co_await WaitForSeconds{1.5f};
    SetupLevel();
}

void UIManager::SetupLevel() {
    // PlayerLoading goes on with the rest and off only once the collectibles are initialised.
    for (auto* g : {&ScreenCTA, &ScreenGame, &ScreenSettings, &PlayerLoading, &UICollectibles, &ScreenShop}) Show(*g, true);
    CollectiblesManager::Instance->Init();
    Show(PlayerLoading, false);
}

void UIManager::StartLevel() {
    Show(ScreenCTA, false);
    Show(ScreenShop, false);
    Show(RestartButton, true);
    Show(Tuto, false);
    Show(ScreenSettings, false);
}

void UIManager::Win(bool displayTryAgainButton) {
    Show(ScreenWin, true);
    Show(RestartButton, false);
    // The count is written to the saved entries here; Fail writes nothing.
    PlayerPrefsManager::SetCollectibles(CollectiblesManager::Instance->Count());
    Show(WinTryAgainButton, displayTryAgainButton);
}

void UIManager::Fail(bool displaySkipButton) {
    Show(ScreenFail, true);
    Show(RestartButton, false);
    Show(SkipButton, displaySkipButton);
}
