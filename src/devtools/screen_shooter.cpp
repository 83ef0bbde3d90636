/*
 * Checks the key every frame; on frame 120 it hands "120.png" to Capture, and an unset Capture
 * means nothing happens.
 */
#include "devtools/screen_shooter.h"

#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"

void ScreenShooter::Update() {
    if (!Application::isEditor() || !Input::GetKeyDown(Key::M)) return;
    if (Capture) Capture(std::to_string(Time::frameCount()) + ".png");
}
