#pragma once
// What the player's devices said this frame. A backend (window, script, autopilot)
// fills the state before each frame; the game only reads.
#include <set>
#include <string>

#include "platform/engine/math.h"

enum class Key { Space, Return, Escape, Left, Right, A, D, M, F11 };

struct InputState {
    bool pointerHeld = false;
    bool pointerPressedThisFrame = false;
    bool pointerReleasedThisFrame = false;
    Vector2 pointerPosition{0, 0};  // pixels, origin bottom left
    float mouseX = 0;               // horizontal pointer movement this frame, axis units
    std::set<Key> keysHeld, keysDown, keysUp;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

class Input {
public:
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    static float GetAxis(const std::string& name);
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    static int ScreenWidth();
    static int ScreenHeight();

    // Backends write here.
    static InputState& State();
    // Clears the per-frame parts (presses, releases, movement) after a frame.
    static void EndFrame();
};
