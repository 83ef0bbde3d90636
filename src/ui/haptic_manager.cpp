/*
 * Flips the saved vibration setting and shows the matching icon. The icons are always set from the
 * saved value, at start and after a switch.
 */
#include "ui/haptic_manager.h"

#include "core/player_prefs_manager.h"

void HapticManager::Start() { RefreshIcons(); }

void HapticManager::RefreshIcons() {
    const bool on = PlayerPrefsManager::GetVibe() != 0;
    if (VibeOnIcon) VibeOnIcon->SetActive(on);
    if (VibeOffIcon) VibeOffIcon->SetActive(!on);
}

void HapticManager::SwitchVibe() {
    PlayerPrefsManager::SetVibe(PlayerPrefsManager::GetVibe() == 0 ? 1 : 0);
    RefreshIcons();
}
