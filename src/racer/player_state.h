/*
 * Names the four states of a racer, with fixed integer values.
 */
#pragma once

enum class PlayerState : int { Idle = 0, Slide = 1, Bump = 2, Goal = 3 };
