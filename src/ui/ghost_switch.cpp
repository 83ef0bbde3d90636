/*
 * Flips the saved ghost setting and redraws the icon from it, so the icon follows the stored
 * value.
 */
#include "ui/ghost_switch.h"

#include "field/ghost.h"
#include "platform/engine/game_object.h"
#include "platform/services/player_prefs.h"

void GhostSwitch::Start() { Show(); }

void GhostSwitch::Switch() {
    PlayerPrefs::SetInt(Ghost::SwitchKey, Ghost::Shown() ? 0 : 1);
    Show();
}

void GhostSwitch::Show() {
    if (OffIcon) OffIcon->SetActive(!Ghost::Shown());
}
