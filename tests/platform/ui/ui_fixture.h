#pragma once
// Interface scenes built in code, with the pointer driven frame by frame through Input.
#include "platform/engine/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::State() = InputState{};
    }
    void TearDown() override {
        EngineTest::TearDown();
        Input::State() = InputState{};
    }

    static void SetScreen(int width, int height) {
        Input::State().screenWidth = width;
        Input::State().screenHeight = height;
    }

    static Canvas& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        auto& canvas = GameObject::Create(name).AddComponent<Canvas>();
        canvas.sortingOrder = sortingOrder;
        return canvas;
    }

    // An element with the given anchors, pivot, position and size under parent.
    static RectTransform& Element(const char* name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                  Vector2 position, Vector2 size) {
        auto& rt = RectTransform::Create(name, &parent);
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return rt;
    }
    // A box of the given size centred at a canvas point of a full-screen parent.
    static RectTransform& Box(const char* name, Transform& parent, Vector2 center, Vector2 size) {
        return Element(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size);
    }

    // One frame of pointer input; the per-frame flags are cleared after it.
    static void PointerFrame(Vector2 pixel, bool held, bool pressed, bool released) {
        auto& s = Input::State();
        s.pointerPosition = pixel;
        s.pointerHeld = held;
        s.pointerPressedThisFrame = pressed;
        s.pointerReleasedThisFrame = released;
        Frames(1);
        Input::EndFrame();
    }
    static void Press(Vector2 pixel) { PointerFrame(pixel, true, true, false); }
    static void Hold(Vector2 pixel) { PointerFrame(pixel, true, false, false); }
    static void Release(Vector2 pixel) { PointerFrame(pixel, false, false, true); }
    static void Tap(Vector2 pixel) {
        Press(pixel);
        Release(pixel);
    }
};
