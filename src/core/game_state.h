/*
 * Level states with explicit numbers, so reordering them changes no value.
 */
#pragma once

enum class GameState : int { Idle = 0, Play = 1, Ending = 2, Win = 3, Fail = 4 };

const char* ToString(GameState s);
