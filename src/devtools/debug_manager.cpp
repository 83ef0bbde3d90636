/*
 * Start prepares the tuning variables and sets what is visible; the other methods are short
 * actions that flip an object's active state or hand over to the haptics, game and saved-data
 * managers.
 */
#include "devtools/debug_manager.h"

#include "core/game_manager.h"
#include "core/player_prefs_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "racer/debug_variables_so.h"
#include "ui/haptic_presets.h"

void DebugManager::Start() {
    // Stands before the build check, so the variables are initialised in release builds too.
    SODebugVariables->Init();
    if (Application::isDevelopmentBuild() || Application::isEditor()) {
        Log::Info("CAUTION /!\\ THIS IS A DEVELOPMENT BUILD !");
        DebugButton->SetActive(true);
    } else {
        DebugButton->SetActive(false);
    }
    // The panel starts closed even in a development build, where only the button that leads to it
    // is shown.
    DebugPanel->SetActive(false);
}

void DebugManager::ShowHideDebugPanel() { DebugPanel->SetActive(!DebugPanel->ActiveSelf()); }
void DebugManager::ShowHideFPS() { FPSInfo->SetActive(!FPSInfo->ActiveSelf()); }
void DebugManager::HapticLight() { HapticPresets::Instance->TriggerLightImpact(); }
void DebugManager::HapticMedium() { HapticPresets::Instance->TriggerMediumImpact(); }
void DebugManager::HapticStrong() { HapticPresets::Instance->TriggerHeavyImpact(); }

// Also closes the panel, which DebugButtonLayout::LoadLevel does not do.
void DebugManager::LoadLevel(int buildIndex) {
    GameManager::Instance->LoadLevelImmediate(buildIndex);
    DebugPanel->SetActive(false);
}

void DebugManager::ClearPlayerPrefs() { PlayerPrefsManager::EraseAll(); }
void DebugManager::ClearPlayerPrefsLevel() { PlayerPrefsManager::EraseLevels(); }
