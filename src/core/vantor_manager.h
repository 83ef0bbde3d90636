#pragma once
#include <string>

// The game's one bridge to the analytics service.
class VantorManager {
public:
    static void GameStartEvent(int level);
    static void GameEndEvent(bool win, float score, int level);
    // Level numbers travel with at least three digits: 7 -> "007".
    static std::string LevelText(int level);
};
