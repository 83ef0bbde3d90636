#include "platform/render/gl_interface_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/render/camera.h"
#include "platform/render/gl_font_atlas.h"
#include "platform/render/gl_sprite_painter.h"
#include "platform/render/gl_ui_batch.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace {
Color Mul(Color a, Color b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

Rect Scaled(const Rect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

// Steps of about 6 % between baked label sizes: labels that change size every frame reuse
// a few bakes instead of filling the atlas.
int LabelBakeSize(float pixels) {
    if (pixels <= 16) return static_cast<int>(std::ceil(pixels));
    const float step = std::log(1.06f);
    return static_cast<int>(std::ceil(std::exp(std::ceil(std::log(pixels) / step) * step)));
}

// Sizes in canvas units of pictures that have no rect (world labels).
Vector2 WorldPictureSize(const Image& image) {
    if (image.sprite.path == "arrow") return {34, 24};
    if (image.sprite.HasSize()) return Vector2(36 * image.sprite.Aspect(), 36);
    return {40, 40};
}
}  // namespace

GlInterfaceRenderer::GlInterfaceRenderer(GlFontAtlas& atlas, GlUiBatch& batch)
    : _atlas(atlas), _batch(batch), _text(atlas) {
    _labels.reserve(256);
    _graphics.reserve(512);
}

void GlInterfaceRenderer::Build(const Camera* camera) {
    BuildOnce(camera);
    if (_atlas.Overflowed()) {
        // The glyphs of this frame did not fit beside older ones: start the atlas over.
        _atlas.Reset();
        BuildOnce(camera);
    }
}

void GlInterfaceRenderer::BuildOnce(const Camera* camera) {
    _screenW = static_cast<float>(Input::ScreenWidth());
    _screenH = static_cast<float>(Input::ScreenHeight());
    _batch.Begin({_screenW, _screenH});
    if (_screenW <= 0 || _screenH <= 0) return;

    if (camera) {
        _labels.clear();
        Engine::Get().ForEachLoadedScene([this](Scene& s) {
            for (GameObject* root : s.RootObjects())
                if (root && root->IsAlive()) CollectWorld(*root);
        });
        DrawWorldLabels(*camera);
    }

    _graphics.clear();
    _tints.clear();
    Canvas::ActiveCanvases(_canvases);
    for (const Canvas* c : _canvases) CollectCanvas(c->gameObject(), true, c);
    for (const auto& [g, canvas] : _graphics) DrawGraphic(*g, *canvas);
}

void GlInterfaceRenderer::CollectWorld(GameObject& g) {
    if (!g.ActiveSelf()) return;
    for (const auto& c : g.Components())
        if (c->IsAlive() && dynamic_cast<const Canvas*>(c.get())) return;  // screen space, drawn with its canvas
    for (const auto& c : g.Components())
        if (const auto* gr = dynamic_cast<const Graphic*>(c.get()); gr && gr->IsAlive() && gr->Enabled())
            _labels.push_back({gr, g.transform().Parent() ? &g.transform().Parent()->gameObject() : nullptr});
    for (Transform* child : g.transform().Children()) CollectWorld(child->gameObject());
}

void GlInterfaceRenderer::CollectCanvas(GameObject& g, bool isRoot, const Canvas* canvas) {
    // The same walk as Canvas::GraphicsInDrawOrder, without a list per canvas per frame.
    if (!g.ActiveSelf()) return;
    if (!isRoot)
        for (const auto& c : g.Components())
            if (c->IsAlive() && dynamic_cast<const Canvas*>(c.get())) return;
    for (const auto& c : g.Components()) {
        if (!c->IsAlive()) continue;
        if (const auto* gr = dynamic_cast<const Graphic*>(c.get())) {
            if (gr->Enabled()) _graphics.emplace_back(gr, canvas);
        } else if (const auto* s = dynamic_cast<const Selectable*>(c.get())) {
            if (const Graphic* target = s->targetGraphic.Get()) _tints.push_back({target, s->TintColor()});
        }
    }
    for (Transform* child : g.transform().Children()) CollectCanvas(child->gameObject(), false, canvas);
}

Color GlInterfaceRenderer::TintOf(const Graphic& g) const {
    for (const Tint& t : _tints)
        if (t.graphic == &g) return t.color;
    return Color(1, 1, 1, 1);
}

GlTextPainter::Style GlInterfaceRenderer::TextStyle(const Text& t, float scale, Color color) const {
    GlTextPainter::Style s;
    s.pixelSize = static_cast<float>(t.fontSize) * scale;
    s.alignment = t.alignment;
    s.color = color;
    s.effect = t.effect;
    // An outline is drawn once, where the common way stacks four offset copies whose alpha
    // builds up: three layers' worth gives the same weight, so white text reads over the track.
    const float effectAlpha = t.effect == TextEffect::Outline ? 1 - std::pow(1 - Math::Clamp01(t.effectColor.a), 3.0f)
                                                              : t.effectColor.a;
    s.effectColor = Color(t.effectColor.r, t.effectColor.g, t.effectColor.b, effectAlpha * color.a);
    s.shadowOffset = t.effectDistance * scale;
    // Thick enough to read over the 3D view at every size.
    s.outlineWidth = std::max({std::fabs(t.effectDistance.x) * scale, std::fabs(t.effectDistance.y) * scale,
                               s.pixelSize * 0.06f, 1.0f});
    return s;
}

void GlInterfaceRenderer::DrawImage(const Image& image, const Rect& shape, const Rect& visible, float radius,
                                    Color color) {
    if (!image.sprite.Empty() && GlSpritePainter::Draw(image.sprite.path, shape, color, _batch)) return;
    _batch.AddRoundedRect(shape, visible, radius, color);
}

void GlInterfaceRenderer::DrawGraphic(const Graphic& g, const Canvas& canvas) {
    const RectTransform* rt = g.rectTransform();
    if (!rt) return;
    const float scale = canvas.Scale();
    const Color color = Mul(g.color, TintOf(g));
    if (color.a <= 0) return;  // its effect fades with it
    if (const auto* image = dynamic_cast<const Image*>(&g)) {
        DrawImage(*image, Scaled(image->DrawRect(), scale), Scaled(image->FilledRect(), scale), image->cornerRadius * scale,
                  color);
    } else if (const auto* text = dynamic_cast<const Text*>(&g)) {
        _text.Draw(text->text, Scaled(rt->GetRect(), scale), TextStyle(*text, scale, color), _batch);
    }
}

Vector2 GlInterfaceRenderer::LabelSize(const Graphic& g, float scale) {
    if (const auto* image = dynamic_cast<const Image*>(&g)) return WorldPictureSize(*image) * scale;
    if (const auto* text = dynamic_cast<const Text*>(&g)) {
        if (text->text.empty()) return {0, 0};
        GlTextPainter::Style s = TextStyle(*text, scale, text->color);
        s.bakeSize = LabelBakeSize(s.pixelSize);
        const Vector2 m = _text.Measure(text->text, s);
        // Room for the outline and a little air between stacked rows.
        return {m.x + s.outlineWidth * 2, m.y + s.pixelSize * 0.45f};
    }
    return {0, 0};
}

void GlInterfaceRenderer::DrawWorldLabels(const Camera& camera) {
    _groups.clear();
    // Siblings under one object (a name tag's rows) stack into one label.
    for (size_t i = 0; i < _labels.size();) {
        size_t j = i + 1;
        while (j < _labels.size() && _labels[j].parent == _labels[i].parent && _labels[i].parent) ++j;
        const Vector3 screen = camera.WorldToScreenPoint(_labels[i].graphic->transform().Position());
        if (screen.z > 0) _groups.push_back({i, j, screen});
        i = j;
    }
    // Far ones first, so a near tag covers a far one.
    std::sort(_groups.begin(), _groups.end(), [](const LabelGroup& a, const LabelGroup& b) { return a.screen.z > b.screen.z; });

    const float canvasScale = std::min(_screenW / 1080.0f, _screenH / 1920.0f);
    for (const LabelGroup& group : _groups) {
        float s = std::clamp(labelReferenceDistance / group.screen.z, labelMinScale, labelMaxScale) * canvasScale;
        // The smallest row stays readable.
        for (size_t i = group.begin; i < group.end; ++i)
            if (const auto* t = dynamic_cast<const Text*>(_labels[i].graphic); t && t->fontSize > 0)
                s = std::max(s, labelMinPixels / static_cast<float>(t->fontSize));
        // One row per child in order; a flag sits at the start of the last text row before it.
        _rows.clear();
        int lastText = -1;
        for (size_t i = group.begin; i < group.end; ++i) {
            const Graphic& g = *_labels[i].graphic;
            const auto* image = dynamic_cast<const Image*>(&g);
            if (image && lastText >= 0 && image->sprite.path.rfind("flag_", 0) == 0) {
                _rows[static_cast<size_t>(lastText)].flag = image;
                continue;
            }
            const Vector2 size = LabelSize(g, s);
            if (size.y <= 0) continue;
            if (dynamic_cast<const Text*>(&g)) lastText = static_cast<int>(_rows.size());
            _rows.push_back({&g, nullptr, size});
        }
        float height = 0, width = 0;
        for (LabelRow& row : _rows) {
            if (row.flag) {
                const Vector2 flag = LabelSize(*row.flag, s);
                row.size.x += flag.x + flag.y * 0.3f;
                row.size.y = std::max(row.size.y, flag.y);
            }
            height += row.size.y;
            width = std::max(width, row.size.x);
        }
        if (height <= 0) continue;
        // The stack stands on its point, first row on top.
        const float x = group.screen.x, bottom = group.screen.y;
        if (x + width * 0.5f < 0 || x - width * 0.5f > _screenW || bottom > _screenH || bottom + height < 0) continue;
        float top = bottom + height;
        for (const LabelRow& row : _rows) {
            Rect r{x - row.size.x * 0.5f, top - row.size.y, row.size.x, row.size.y};
            top -= row.size.y;
            if (row.flag) {
                const Vector2 flag = LabelSize(*row.flag, s);
                const Rect f{r.x, r.y + (r.height - flag.y) * 0.5f, flag.x, flag.y};
                DrawImage(*row.flag, f, f, row.flag->cornerRadius * s, row.flag->color);
                r.x += flag.x + flag.y * 0.3f;
                r.width -= flag.x + flag.y * 0.3f;
            }
            if (const auto* image = dynamic_cast<const Image*>(row.main)) {
                DrawImage(*image, r, r, image->cornerRadius * s, image->color);
            } else if (const auto* text = dynamic_cast<const Text*>(row.main)) {
                GlTextPainter::Style style = TextStyle(*text, s, text->color);
                style.bakeSize = LabelBakeSize(style.pixelSize);
                style.alignment = TextAlignment::MiddleCenter;
                style.wrap = false;
                _text.Draw(text->text, r, style, _batch);
            }
        }
    }
}
