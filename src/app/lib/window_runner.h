#pragma once
#include "app/lib/options.h"

// Plays the game in a window with sound, rumble and every input device; returns the exit
// status (2 with one line on stderr when there is no display).
int RunWindow(const Options& options);
