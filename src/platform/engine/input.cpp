/*
 * Answers the game's input questions from one shared state that a backend writes; EndFrame drops
 * the one-frame parts, while held keys, the held pointer and its position carry over.
 */
#include "platform/engine/input.h"

InputState& Input::State() {
    static InputState s;
    return s;
}
// Only button 0 exists here: any other number reads as not pressed.
bool Input::GetMouseButton(int b) { return b == 0 && State().pointerHeld; }
bool Input::GetMouseButtonDown(int b) { return b == 0 && State().pointerPressedThisFrame; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && State().pointerReleasedThisFrame; }
Vector2 Input::MousePosition() { return State().pointerPosition; }
// Any name but "Mouse X" reads 0, without an error.
float Input::GetAxis(const std::string& name) { return name == "Mouse X" ? State().mouseX : 0.0f; }
bool Input::GetKey(Key k) { return State().keysHeld.count(k) > 0; }
bool Input::GetKeyDown(Key k) { return State().keysDown.count(k) > 0; }
bool Input::GetKeyUp(Key k) { return State().keysUp.count(k) > 0; }
int Input::ScreenWidth() { return State().screenWidth; }
int Input::ScreenHeight() { return State().screenHeight; }
void Input::EndFrame() {
    auto& s = State();
    s.pointerPressedThisFrame = s.pointerReleasedThisFrame = false;
    s.mouseX = 0;
    s.keysDown.clear();
    s.keysUp.clear();
}
