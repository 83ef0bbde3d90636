/*
 * Translates SDL events into the shared InputState, with mouse, finger, keys or pad, and synthetic
 * taps all driving one pointer. Whichever source presses first becomes the holder, and the others
 * cannot press or release until it lets go. Handle applies mouse, touch and key events at once but
 * only records steering and tap requests; BeforeFrame, run once a frame after the events, turns
 * those into pointer drags and clicks. SetScreen must keep the sizes current, as positions are
 * converted with them.
 */
#include "platform/app/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/input.h"

namespace {
std::optional<Key> KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_a: return Key::A;
        case SDLK_d: return Key::D;
        case SDLK_m: return Key::M;
        case SDLK_F11: return Key::F11;
        default: return std::nullopt;
    }
}

// Counts the keys held for one direction, so with Left and A both down, letting go of one still
// steers. The floor at 0 absorbs a key-up that arrives after ReleaseAll has cleared the count.
void Count(int& held, bool down) { held = down ? held + 1 : std::max(0, held - 1); }
}  // namespace

SdlInput::SdlInput() {
    const InputState& s = Input::State();
    _width = s.screenWidth;
    _height = s.screenHeight;
}

SdlInput::~SdlInput() {
    for (auto& [id, pad] : _pads) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (_padsEnabled) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlInput::EnablePads() {
    // Repeated calls initialize the subsystem only once, matching the single quit in the
    // destructor; a failed attempt is tried again on the next call.
    if (!_padsEnabled) _padsEnabled = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return _padsEnabled;
}

// A 540x960 window with a 1080x1920 drawable gives a scale of 2 on both axes. A window size of
// zero falls back to 1 rather than dividing by it.
void SdlInput::SetScreen(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    _width = drawableWidth;
    _height = drawableHeight;
    _scaleX = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
    _scaleY = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
    InputState& s = Input::State();
    s.screenWidth = drawableWidth;
    s.screenHeight = drawableHeight;
}

// SDL counts y down from the top, the pointer up from the bottom: at scale 2 and height 1920,
// (100, 200) becomes (200, 1520).
Vector2 SdlInput::ToPixels(float x, float y) const { return {x * _scaleX, static_cast<float>(_height) - y * _scaleY}; }

// Does nothing while the pointer is held, even by the same source, so BeforeFrame can call it
// every frame of a key drag and pointerPressedThisFrame is set only at the start.
void SdlInput::Press(Holder by, Vector2 at) {
    if (_holder != Holder::None) return;
    _holder = by;
    InputState& s = Input::State();
    s.pointerHeld = true;
    s.pointerPressedThisFrame = true;
    s.pointerPosition = at;
}

// Ignored unless the caller is the holder, so releasing Keys on an idle frame cannot end a mouse
// or finger drag.
void SdlInput::Release(Holder by, Vector2 at) {
    if (_holder != by) return;
    _holder = Holder::None;
    InputState& s = Input::State();
    s.pointerHeld = false;
    s.pointerReleasedThisFrame = true;
    s.pointerPosition = at;
}

void SdlInput::Move(Vector2 to, float dxPixels) {
    InputState& s = Input::State();
    s.pointerPosition = to;
    // Added up, as several motion events may arrive in one frame.
    s.mouseX += dxPixels * AxisPerPixel;
}

void SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        // Touch screens also send mouse events for the first finger; the finger events count.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            const Vector2 at = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Press(Holder::Mouse, at);
            else
                Release(Holder::Mouse, at);
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            // Hovering still moves the pointer, but the mouse cannot disturb a finger, key or tap
            // that holds it.
            if (_holder == Holder::None || _holder == Holder::Mouse)
                Move(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                     static_cast<float>(e.motion.xrel) * _scaleX);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions run from 0 to 1 with y downwards: (0.25, 0.75) on 1080x1920 is
            // pixel (270, 480).
            const Vector2 at{e.tfinger.x * static_cast<float>(_width), (1 - e.tfinger.y) * static_cast<float>(_height)};
            if (e.type == SDL_FINGERDOWN) {
                // A finger turned away here is not remembered, so its later motion and release are
                // ignored too.
                if (_finger || _holder != Holder::None) return;
                _finger = e.tfinger.fingerId;
                Press(Holder::Finger, at);
            } else if (_finger == e.tfinger.fingerId) {
                if (e.type == SDL_FINGERMOTION) {
                    Move(at, e.tfinger.dx * static_cast<float>(_width));
                } else {
                    Release(Holder::Finger, at);
                    _finger.reset();
                }
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat sends more downs than ups, which would leave the direction counts too
            // high.
            if (e.key.repeat) return;
            const bool down = e.type == SDL_KEYDOWN;
            if (const auto k = KeyOf(e.key.keysym.sym)) {
                InputState& s = Input::State();
                if (down) {
                    s.keysHeld.insert(*k);
                    s.keysDown.insert(*k);
                } else {
                    s.keysHeld.erase(*k);
                    s.keysUp.insert(*k);
                }
            }
            KeyChanged(e.key.keysym.sym, down);
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                _pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = _pads.find(e.cdevice.which); it != _pads.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                _pads.erase(it);
                // A removed pad sends no more axis events, so its last deflection would otherwise
                // keep steering.
                _stick = 0;
            }
            return;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                // The axis reaches -32768, slightly past -1 after the division, hence the clamp.
                const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
                // Past the dead zone the deflection starts again from 0, so there is no jump.
                const float beyond = std::max(0.0f, std::fabs(v) - StickDeadZone) / (1 - StickDeadZone);
                // With a dead zone of 0.2, a deflection of -0.6 gives 0.4 / 0.8 = 0.5, and the
                // sign is put back to make -0.5.
                _stick = std::copysign(beyond, v);
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: PadButtonChanged(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); return;
        default: return;
    }
}

void SdlInput::KeyChanged(std::int32_t keycode, bool down) {
    switch (keycode) {
        case SDLK_LEFT:
        case SDLK_a: Count(_keysLeft, down); break;
        case SDLK_RIGHT:
        case SDLK_d: Count(_keysRight, down); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (down) RequestTap();
            break;
        default: break;
    }
}

void SdlInput::PadButtonChanged(std::uint8_t button, bool down) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Count(_padLeft, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Count(_padRight, down); break;
        case SDL_CONTROLLER_BUTTON_A:
            if (down) RequestTap();
            break;
        case SDL_CONTROLLER_BUTTON_START: {
            // Start is the pad's Esc: it pauses and resumes a race.
            InputState& s = Input::State();
            if (down) {
                s.keysHeld.insert(Key::Escape);
                s.keysDown.insert(Key::Escape);
            } else {
                s.keysHeld.erase(Key::Escape);
                s.keysUp.insert(Key::Escape);
            }
            break;
        }
        default: break;
    }
}

// Queues a click on the point mainButtonPoint gives, for BeforeFrame to play out. Dropped if the
// pointer is held, a tap is already under way, or there is no point to press.
void SdlInput::RequestTap() {
    if (_holder != Holder::None || _tap != TapStage::None || !mainButtonPoint) return;
    if (const auto p = mainButtonPoint()) {
        _tapAt = *p;
        _tap = TapStage::Pending;
    }
}

float SdlInput::Deflection() const {
    // Each side counts once however many keys or pads press it, and opposite sides cancel. The
    // stick is added on top, so the sum needs the clamp.
    const int keys = std::min(1, _keysRight + _padRight) - std::min(1, _keysLeft + _padLeft);
    return std::clamp(static_cast<float>(keys) + _stick, -1.0f, 1.0f);
}

// A tap takes two calls: one presses, the next releases and returns. Steering keys can press again
// only on a later frame.
void SdlInput::BeforeFrame(float frameTime) {
    // A tap is held for exactly one frame, so the interface sees a press, then a release.
    if (_tap == TapStage::Pressed) {
        Release(Holder::Tap, _tapAt);
        _tap = TapStage::None;
        return;
    }
    InputState& s = Input::State();
    // A press now, after a release this frame, would read as a click wherever it lands.
    if (s.pointerReleasedThisFrame) return;
    if (_tap == TapStage::Pending) {
        // The mouse or a finger may have taken the pointer since the request; the tap is then
        // dropped, not delayed.
        _tap = _holder == Holder::None ? TapStage::Pressed : TapStage::None;
        if (_tap == TapStage::Pressed) {
            Press(Holder::Tap, _tapAt);
            return;
        }
    }
    const float d = Deflection();
    if (d == 0) {
        Release(Holder::Keys, s.pointerPosition);
        return;
    }
    // Keys hold the pointer from the middle of the screen, clear of the corner buttons.
    Press(Holder::Keys, {static_cast<float>(_width) / 2, static_cast<float>(_height) / 2});
    // Another source already holds the pointer, so the keys must not drag it.
    if (_holder != Holder::Keys) return;
    // At half a width per second, full deflection on a 1080-pixel screen moves 9 pixels in 1/60 s.
    const float dx = d * DragWidthsPerSecond * static_cast<float>(_width) * frameTime;
    // Only the position stops at the screen's edge; the full dx still goes into mouseX, so holding
    // a key keeps steering there.
    Move({std::clamp(s.pointerPosition.x + dx, 0.0f, static_cast<float>(_width)), s.pointerPosition.y}, dx);
}

// Lets go of everything at once, reporting held keys and the pointer as released this frame so
// that readers see an ordinary end to the input. A pending tap is cancelled.
void SdlInput::ReleaseAll() {
    InputState& s = Input::State();
    for (Key k : s.keysHeld) s.keysUp.insert(k);
    s.keysHeld.clear();
    _keysLeft = _keysRight = _padLeft = _padRight = 0;
    _stick = 0;
    _tap = TapStage::None;
    _finger.reset();
    // Passing the current holder gets past the ownership check in Release, whichever source it is.
    if (_holder != Holder::None) Release(_holder, s.pointerPosition);
}
