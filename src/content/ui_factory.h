#pragma once
// Small builders for interface objects, so screens read as layout, not boilerplate.
#include <functional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

class Text;
class Button;
class Image;

namespace ui_factory {

struct Anchors {
    Vector2 min{0.5f, 0.5f}, max{0.5f, 0.5f};
    Vector2 position{0, 0};  // anchored position, canvas units
    Vector2 size{0, 0};      // size delta
    Vector2 pivot{0.5f, 0.5f};
};
inline Anchors Fill() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }
inline Anchors At(Vector2 anchor, Vector2 position, Vector2 size) { return {anchor, anchor, position, size}; }

// A rectangle with no look of its own (a container, a screen).
GameObject& Container(const std::string& name, Transform& parent, const Anchors& a);
// A plain or rounded coloured rectangle.
Image& Panel(const std::string& name, Transform& parent, const Anchors& a, Color color, float cornerRadius = 0);
Text& Label(const std::string& name, Transform& parent, const Anchors& a, const std::string& text, int fontSize,
            Color color = Color(1, 1, 1, 1));
// A rounded button with a centred label; the label object is named name + "Label".
Button& PushButton(const std::string& name, Transform& parent, const Anchors& a, const std::string& label, Color color,
                   std::function<void()> onClick, int fontSize = 70);

}  // namespace ui_factory
