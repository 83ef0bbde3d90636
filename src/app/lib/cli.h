#pragma once
// The downroll command line: parses flags, picks backends, runs the game.
int RunDownroll(int argc, char** argv);
