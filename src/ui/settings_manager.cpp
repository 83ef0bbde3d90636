/*
 * Flips the animator's "Open" flag, which itself remembers the panel's state.
 */
#include "ui/settings_manager.h"

#include "platform/anim/animator.h"

void SettingsManager::OpenCloseSettings() { Anim->SetBool("Open", !Anim->GetBool("Open")); }
