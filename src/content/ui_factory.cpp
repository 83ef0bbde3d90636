/*
 * All four builders rest on Container, which makes the object with its RectTransform and copies
 * the anchors into it. Panel and Label each add one component to such an object, and PushButton
 * puts a Button on a Panel with a Label beneath. Each returns a reference to what it made, so the
 * caller can adjust it further.
 */
#include "content/ui_factory.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace ui_factory {

GameObject& Container(const std::string& name, Transform& parent, const Anchors& a) {
    RectTransform& rt = RectTransform::Create(name, &parent);
    rt.anchorMin = a.min;
    rt.anchorMax = a.max;
    rt.anchoredPosition = a.position;
    rt.sizeDelta = a.size;
    rt.pivot = a.pivot;
    return rt.gameObject();
}

Image& Panel(const std::string& name, Transform& parent, const Anchors& a, Color color, float cornerRadius) {
    Image& img = Container(name, parent, a).AddComponent<Image>();
    img.color = color;
    img.cornerRadius = cornerRadius;
    return img;
}

Text& Label(const std::string& name, Transform& parent, const Anchors& a, const std::string& text, int fontSize,
            Color color) {
    Text& t = Container(name, parent, a).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = true;
    t.raycastTarget = false;  // labels never swallow a tap meant for what they sit on
    t.effect = TextEffect::Outline;
    return t;
}

Button& PushButton(const std::string& name, Transform& parent, const Anchors& a, const std::string& label, Color color,
                   std::function<void()> onClick, int fontSize) {
    Image& bg = Panel(name, parent, a, color, 40);
    Button& b = bg.gameObject().AddComponent<Button>();
    b.targetGraphic = Ref<Graphic>(&bg);
    // An empty callback is left out, since invoking an empty std::function throws.
    if (onClick) b.onClick.AddListener(std::move(onClick));
    // Fill() stretches the label over the whole button, so it follows the button's size.
    if (!label.empty()) Label(name + "Label", bg.transform(), Fill(), label, fontSize);
    return b;
}

}  // namespace ui_factory
