/*
 * Gives each state its name as text. Without a default case, compilers can warn about an unnamed
 * state; unknown values yield "?".
 */
#include "core/game_state.h"

const char* ToString(GameState s) {
    switch (s) {
        case GameState::Idle: return "Idle";
        case GameState::Play: return "Play";
        case GameState::Ending: return "Ending";
        case GameState::Win: return "Win";
        case GameState::Fail: return "Fail";
    }
    return "?";
}
