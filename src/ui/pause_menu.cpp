/*
 * Switches the engine's pause, the overlay and the hook together. The engine holds the paused
 * state, so IsPaused asks it rather than a copy kept here.
 */
#include "ui/pause_menu.h"

#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"

void PauseMenu::Awake() {
    _instance = this;
    if (Overlay) Overlay->SetActive(false);
}

void PauseMenu::OnDestroy() {
    // A newer menu may already have registered itself; only clear the pointer if it is still ours.
    if (_instance == this) _instance = nullptr;
    // The pause belongs to the engine and would outlive the menu, leaving nothing to end it.
    if (Engine::Get().Paused()) Engine::Get().SetPaused(false);
}

bool PauseMenu::IsPaused() const { return Engine::Get().Paused(); }

bool PauseMenu::Pause() {
    // Already paused counts as success, but the hook is not raised a second time.
    if (IsPaused()) return true;
    if (!GameManager::Instance || GameManager::Instance->GetCurrentGameState() != GameState::Play) return false;
    Engine::Get().SetPaused(true);
    if (Overlay) Overlay->SetActive(true);
    PausedChanged.Invoke(true);
    return true;
}

void PauseMenu::Resume() {
    if (!IsPaused()) return;
    if (Overlay) Overlay->SetActive(false);
    Engine::Get().SetPaused(false);
    PausedChanged.Invoke(false);
}

void PauseMenu::Restart() {
    // Resume first, so the level doesn't restart with the engine still paused and listeners hear
    // that the pause ended.
    Resume();
    if (GameManager::Instance) GameManager::Instance->RestartLevel();
}

void PauseMenu::Update() {
    if (!Input::GetKeyDown(Key::Escape)) return;
    if (IsPaused())
        Resume();
    else
        Pause();
}
