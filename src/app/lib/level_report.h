#pragma once
#include "app/lib/options.h"

// Plays each level of the campaign (or --levels A-B) twice from a first run's state, with the
// autopilot and without steering, each run in a process of its own, several at once. Prints
// the designers' table, then one line per level whose outcome differs from what its file
// expects. Returns 0 when every level is as expected, 1 otherwise.
int RunLevelReport(const Options& o);
