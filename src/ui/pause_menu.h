#pragma once
// Pauses a race: Esc (or a pad's Start) during play, or the window losing focus, stops the
// game's clock and shows the overlay; Esc again or its resume button goes on, its restart
// button starts the level again. Nothing of the race changes while paused.
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class PauseMenu : public Component {
public:
    // Scene settings
    Ref<GameObject> Overlay;

    // State
    static PauseMenu* Instance() { return _instance; }

    // Hooks: raised on each pause and resume (the trace, the sound and rumble of a window run).
    static inline Event<bool> PausedChanged;

    PauseMenu() { runsWhilePaused = true; }
    ~PauseMenu() override {
        if (_instance == this) _instance = nullptr;
    }
    // Pauses if a race is on; false when there is nothing to pause.
    bool Pause();
    void Resume();
    void Restart();
    bool IsPaused() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline PauseMenu* _instance = nullptr;
};
