#pragma once
#include "app/lib/options.h"

// Plays --levels A-B in order with the autopilot and reports each result; the exit status
// is 0 only when every level ended in a win or a fail within its time limit.
int RunAutoplay(const Options& options);
