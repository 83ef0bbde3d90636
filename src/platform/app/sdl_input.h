#pragma once
// Turns SDL's device events into the engine's Input state. The mouse's left button and the
// first finger are the primary pointer; arrows, A/D and a pad's left stick hold the pointer
// and drag it at a steady rate; Enter or the pad's A button taps the screen's main button.
// Positions are drawable pixels with the origin at the bottom left.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/engine/math.h"

union SDL_Event;

class SdlInput {
public:
    static constexpr float AxisPerPixel = 0.1f;  // "Mouse X" per pixel of horizontal movement
    // A held key drags this many screen widths a second: 900 px/s on the 540 px default
    // window, so the lane is crossed in about a second at every window size.
    static constexpr float DragWidthsPerSecond = 900.0f / 540.0f;
    static constexpr float StickDeadZone = 0.2f;

    // Settings
    // Where the current screen's main button is, if one shows; set by the game's wiring.
    std::function<std::optional<Vector2>()> mainButtonPoint;

    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window size in screen coordinates and drawable size in pixels; the drawable size is the
    // screen size the game sees.
    void SetScreen(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Starts SDL's game controller support; pads plugged in (now or later) are opened as their
    // events arrive. False when SDL has none.
    bool EnablePads();
    void Handle(const SDL_Event& event);
    // After the events and before the frame: the held keys' drag and a pending tap.
    void BeforeFrame(float frameTime);
    // Lets go of everything held, as when the window loses focus and releases would be missed.
    void ReleaseAll();

private:
    enum class Holder { None, Mouse, Finger, Keys, Tap };
    Vector2 ToPixels(float windowX, float windowY) const;
    void Press(Holder by, Vector2 at);
    void Release(Holder by, Vector2 at);
    void Move(Vector2 to, float dxPixels);
    void KeyChanged(std::int32_t keycode, bool down);
    void PadButtonChanged(std::uint8_t button, bool down);
    void RequestTap();
    float Deflection() const;

    Holder _holder = Holder::None;
    float _scaleX = 1, _scaleY = 1;  // drawable pixels per window unit
    int _width = 0, _height = 0;     // drawable
    std::optional<std::int64_t> _finger;
    int _keysLeft = 0, _keysRight = 0, _padLeft = 0, _padRight = 0;
    float _stick = 0;
    enum class TapStage { None, Pending, Pressed } _tap = TapStage::None;
    Vector2 _tapAt{0, 0};
    std::map<std::int32_t, void*> _pads;  // open game controllers by instance id
    bool _padsEnabled = false;
};
