#pragma once
#include "app/lib/options.h"

// Runs the game with no window at a fixed 1/60 s frame; returns the process exit status.
int RunHeadless(Options options);
