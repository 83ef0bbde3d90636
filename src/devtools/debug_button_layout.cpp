/*
 * Passes the button's stored LevelIndex to the GameManager singleton, which must exist by then.
 */
#include "devtools/debug_button_layout.h"

#include "core/game_manager.h"

void DebugButtonLayout::LoadLevel() { GameManager::Instance->LoadLevelImmediate(LevelIndex); }
