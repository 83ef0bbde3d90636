/*
 * Turns named game feedback into vibration calls. The patterned presets go through one helper that
 * checks the saved switch, while the two plain vibrations check it themselves. Start also puts the
 * service's API level into the debug text, if there is one.
 */
#include "ui/haptic_presets.h"

#include <vector>

#include "core/player_prefs_manager.h"
#include "platform/services/haptics.h"
#include "platform/ui/text.h"

namespace {
bool VibeOn() { return PlayerPrefsManager::GetVibe() == 1; }

// The two lists pair up entry by entry: a duration in milliseconds and its strength, where 0 is a
// pause. The leading zero-length pause makes the first pulse start at once.
void Pattern(std::vector<long> timings, std::vector<int> amplitudes) {
    if (VibeOn()) Haptics::Get().Pattern(std::move(timings), std::move(amplitudes), -1);
}
}  // namespace

// The service is created with the game; asking for it makes sure it is up.
void HapticPresets::AwakeCustom() { Haptics::Get(); }
void HapticPresets::OnDisable() { Haptics::Get(); }

void HapticPresets::Start() { DisplayInformation(); }

void HapticPresets::DisplayInformation() {
    platformString = "API version " + std::to_string(Haptics::Get().ApiLevel());
    if (debugTextBox) debugTextBox->text = "Platform : " + platformString + " " + "False";
}

void HapticPresets::TriggerDefault() { Haptics::Get().DefaultVibration(); }
void HapticPresets::TriggerVibrate() {
    if (VibeOn()) Haptics::Get().Vibrate(40);
}
void HapticPresets::TriggerSelection() {
    if (VibeOn()) Haptics::Get().Vibrate(20, 40);
}
// Light pulse, 20 ms pause, heavy pulse: 120 ms in all.
void HapticPresets::TriggerSuccess() { Pattern({0, 20, 20, 80}, {0, 40, 0, 255}); }
void HapticPresets::TriggerWarning() { Pattern({0, 80, 20, 40}, {0, 255, 0, 120}); }
// Two medium pulses, a heavy and a light one with 20 ms pauses between: 240 ms in all.
void HapticPresets::TriggerFailure() { Pattern({0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40}); }
void HapticPresets::TriggerLightImpact() { Pattern({0, 20}, {0, 40}); }
void HapticPresets::TriggerMediumImpact() { Pattern({0, 40}, {0, 120}); }
void HapticPresets::TriggerHeavyImpact() { Pattern({0, 80}, {0, 255}); }
