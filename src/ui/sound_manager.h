#pragma once
// The game's six sound effects, all obeying the saved sound switch.
#include "core/singleton_base_class.h"
#include "platform/engine/event.h"

class AudioSource;

class SoundManager : public SingletonBaseClass<SoundManager> {
public:
    // Scene settings
    Ref<AudioSource> SoundRepeat;
    Ref<AudioSource> Success;
    Ref<AudioSource> Fail;
    Ref<AudioSource> Collect;
    Ref<AudioSource> FireCracker;
    Ref<AudioSource> Pop;
    Ref<GameObject> SoundOnIcon;
    Ref<GameObject> SoundOffIcon;

    void PlayRepeat();
    void PlaySuccess();
    void PlayFail();
    void PlayCollect();
    void PlayFireCracker();
    void PlayPop();
    void SwitchSound();

    // Raised with the effect's name each time one is played (the headless trace).
    static inline Event<const std::string&> Played;

    void Start() override;

private:
    void RefreshIcons();
    void PlayFromStart(AudioSource& source, const char* name);
};
