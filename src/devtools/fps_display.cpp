/*
 * Update blends every frame's time into deltaTime, while the Refresh routine separately turns the
 * blended value into text every 0.2 s.
 */
#include "devtools/fps_display.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/time.h"
#include "platform/ui/text.h"

std::string FPSDisplay::Format(float ms, float rate) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "FPS: %.0f fps (%.1f ms)", static_cast<double>(rate), static_cast<double>(ms));
    return buf;
}

// Moves a tenth of the way to the newest frame time: from 0.020 s, a 0.030 s frame gives 0.021 s.
void FPSDisplay::Smooth() { deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::Update() { Smooth(); }

void FPSDisplay::Start() {
    _started = true;
    StartRoutine(Refresh());
}

// Switching the object off stops its routines, so every later showing starts the refresh again.
void FPSDisplay::OnEnable() {
    // An enabling that comes before Start is skipped, otherwise two refresh loops would run side
    // by side.
    if (_started) StartRoutine(Refresh());
}

Routine FPSDisplay::Refresh() {
    // deltaTime starts at 0 and is the divisor below, so a frame time is blended in first.
    Smooth();
    for (;;) {
        fps = 1.0f / deltaTime;
        msec = deltaTime * 1000.0f;
        textui->text = Format(msec, fps);
        co_await WaitForSeconds{0.2f};
    }
}
