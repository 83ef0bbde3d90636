/*
 * Plays the sound effects and keeps the two sound icons in step with the saved switch. Each effect
 * reads that switch first and then goes through PlayFromStart, which starts the source and raises
 * Played, so a muted effect raises nothing.
 */
#include "ui/sound_manager.h"

#include "core/player_prefs_manager.h"
#include "platform/audio/audio_source.h"

namespace {
bool SoundOn() { return PlayerPrefsManager::GetSound() != 0; }
}  // namespace

void SoundManager::Start() { RefreshIcons(); }

void SoundManager::RefreshIcons() {
    const bool on = SoundOn();
    if (SoundOnIcon) SoundOnIcon->SetActive(on);
    if (SoundOffIcon) SoundOffIcon->SetActive(!on);
}

void SoundManager::SwitchSound() {
    PlayerPrefsManager::SetSound(PlayerPrefsManager::GetSound() == 0 ? 1 : 0);
    RefreshIcons();
}

void SoundManager::PlayFromStart(AudioSource& source, const char* name) {
    source.Play();
    Played.Invoke(name);
}

void SoundManager::PlaySuccess() {
    if (SoundOn()) PlayFromStart(*Success, "Success");
}
void SoundManager::PlayFail() {
    if (SoundOn()) PlayFromStart(*Fail, "Fail");
}
void SoundManager::PlayCollect() {
    if (SoundOn()) PlayFromStart(*Collect, "Collect");
}
void SoundManager::PlayFireCracker() {
    if (SoundOn()) PlayFromStart(*FireCracker, "FireCracker");
}
void SoundManager::PlayPop() {
    if (SoundOn() && !Pop->IsPlaying()) PlayFromStart(*Pop, "Pop");
}

// Time over length says how far the clip has run: 0.5 s into a 1 s clip the call is dropped, at
// 0.8 s it restarts. A stopped source or one without a clip counts as 0 and starts.
void SoundManager::PlayRepeat() {
    if (!SoundOn()) return;
    const float length = SoundRepeat->clip ? SoundRepeat->clip->Length() : 0;
    const float r = SoundRepeat->IsPlaying() && length > 0 ? SoundRepeat->Time() / length : 0;
    // A burst of calls restarts the loop only once it is well through.
    if (r == 0 || r > 0.7f) PlayFromStart(*SoundRepeat, "SoundRepeat");
}
