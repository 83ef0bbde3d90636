#pragma once
// The button a keyboard's Enter or a pad's A taps: the one that moves the level cycle on.
#include <optional>

#include "platform/engine/math.h"

// The screen centre, in pixels, of the first shown and usable of the call-to-action, continue,
// try-again and restart buttons; none when no such button is up.
std::optional<Vector2> MainButtonPoint();
