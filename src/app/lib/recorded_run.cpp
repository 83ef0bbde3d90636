/*
 * Puts the process-wide engine, services and input back to one known start, so that runs following
 * each other in one process begin alike.
 */
#include "app/lib/recorded_run.h"

#include <memory>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "platform/services/player_prefs.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_haptics.h"

void ResetForRecordedRun() {
    Engine::Reset();
    Application::ResetForTests();
    Random::InitState(1);
    Log::SetEcho(false);
    PlayerPrefs::Install(nullptr);
    Analytics::Install(std::make_unique<RecordingAnalytics>());
    Haptics::Install(std::make_unique<RecordingHaptics>());
    // Held keys and the pointer position last from frame to frame, so a default state is assigned
    // whole.
    Input::State() = InputState{};
}
