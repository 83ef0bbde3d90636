/*
 * Tracks canvases from construction to destruction, converts between pixels and canvas units, and
 * gathers graphics for drawing and hit tests. Sizes and conversions all derive from Scale(), which
 * reads the current screen size on each call, so a resize needs no notification. Whether a canvas
 * is active is checked per query, not when it is listed.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input.h"
#include "platform/ui/graphic.h"

std::vector<Canvas*>& Canvas::All() {
    // Never freed: objects still alive when the program ends leave it in their destructors.
    static auto* all = new std::vector<Canvas*>();
    return *all;
}

Canvas::Canvas() { All().push_back(this); }
Canvas::~Canvas() { std::erase(All(), this); }

float Canvas::Scale() const {
    // The smaller ratio keeps the whole reference area visible: 1080x2400 pixels against 1080x1920
    // gives min(1, 1.25) = 1, and GetRect() becomes 1080x2400.
    const float s = std::min(static_cast<float>(Input::ScreenWidth()) / referenceResolution.x,
                             static_cast<float>(Input::ScreenHeight()) / referenceResolution.y);
    // A minimised window reports no size; keep the conversions finite.
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

Rect Canvas::GetRect() const {
    const float s = Scale();
    return {0, 0, static_cast<float>(Input::ScreenWidth()) / s, static_cast<float>(Input::ScreenHeight()) / s};
}

Rect Canvas::CanvasToScreen(Rect r) const {
    const float s = Scale();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Rect Canvas::ScreenToCanvas(Rect r) const {
    const float s = Scale();
    return {r.x / s, r.y / s, r.width / s, r.height / s};
}

namespace {
void Collect(GameObject& g, bool isRoot, std::vector<Graphic*>& out) {
    // An inactive object hides its whole subtree, while a disabled graphic below drops only
    // itself.
    if (!g.ActiveSelf()) return;
    // The starting object is exempt, or a canvas would reject itself and list nothing.
    if (!isRoot && g.GetComponent<Canvas>()) return;
    for (Graphic* gr : g.GetComponents<Graphic>())
        if (gr->Enabled()) out.push_back(gr);
    for (Transform* c : g.transform().Children()) Collect(c->gameObject(), false, out);
}
}  // namespace

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    if (IsActiveAndEnabled()) Collect(gameObject(), true, out);
    return out;
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> out;
    ActiveCanvases(out);
    return out;
}

void Canvas::ActiveCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : All())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    // Stable by insertion: a handful of canvases, and no buffer taken as stable_sort would.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        // The strict comparison keeps ties in creation order: with orders 1, 0, 1 the 0 moves to
        // the front and the last 1 stays behind the first.
        for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}
