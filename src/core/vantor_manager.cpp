/*
 * Forwards level starts and ends to analytics, with the level as text.
 */
#include "core/vantor_manager.h"

#include <cstdio>

#include "platform/services/analytics.h"

std::string VantorManager::LevelText(int level) {
    // Padding never cuts digits, and 16 bytes hold any 32-bit number.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", level);
    return buf;
}

void VantorManager::GameStartEvent(int level) { Analytics::Get().GameStarted(LevelText(level)); }

void VantorManager::GameEndEvent(bool win, float score, int level) {
    Analytics::Get().GameFinished(win, score, LevelText(level));
}
