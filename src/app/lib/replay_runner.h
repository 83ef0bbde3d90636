#pragma once
#include "app/lib/options.h"
#include "app/lib/replay.h"

// Reads --replay's file; on a bad or foreign file prints one line and gives nothing (status 2).
std::optional<Replay> LoadReplayOrSay(const std::string& path);
// The options a replay's run starts with, over a fresh data folder.
Options ReplayOptions(const Options& given, const Replay& replay, const std::filesystem::path& dataDir);
// --headless --replay FILE: the recorded frames again, with --trace and --screenshot as in any run.
int RunHeadlessReplay(const Options& options);
