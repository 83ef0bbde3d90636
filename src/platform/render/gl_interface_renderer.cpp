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
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label_placement.h"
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
    if (image.sprite.path == "marker") return {84, 70};
    if (image.sprite.path.rfind("shape_", 0) == 0) return {34, 34};
    if (image.sprite.HasSize()) return Vector2(36 * image.sprite.Aspect(), 36);
    return {40, 40};
}
}  // namespace

GlInterfaceRenderer::GlInterfaceRenderer(GlFontAtlas& atlas, GlUiBatch& batch) : _atlas(atlas), _batch(batch), _text(atlas) {
    _labels.reserve(256);
    _graphics.reserve(512);
}

void GlInterfaceRenderer::Build(const Camera* camera) {
    BuildOnce(camera);
    if (!_atlas.Overflowed()) return;
    // The glyphs of this frame did not fit beside older ones (text that grows bakes a size a
    // frame): start the atlas over. It grows only when this frame's glyphs take more than half
    // of it, so it stays as small as the text on screen lets it without baking every frame.
    _atlas.Reset();
    BuildOnce(camera);
    while ((_atlas.Overflowed() || _atlas.Filled() > 0.5f) && _atlas.Grow()) BuildOnce(camera);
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
    for (const Canvas* c : _canvases) CollectCanvas(c->gameObject(), true, c, 1);
    for (const CanvasGraphic& g : _graphics) DrawGraphic(*g.graphic, *g.canvas, g.alpha);
}

void GlInterfaceRenderer::CollectWorld(GameObject& g) {
    if (!g.ActiveSelf()) return;
    // Most of the world (the track, its pickups, the riders) never held a graphic or a canvas.
    if (g.AnyMarked(Component::MarkInterface)) {
        if (g.GetComponent<Canvas>()) return;  // screen space, drawn with its canvas
        for (const auto& c : g.Components())
            if (const auto* gr = dynamic_cast<const Graphic*>(c.get()); gr && gr->IsAlive() && gr->Enabled())
                _labels.push_back({gr, g.transform().Parent() ? &g.transform().Parent()->gameObject() : nullptr});
    }
    for (Transform* child : g.transform().Children()) CollectWorld(child->gameObject());
}

void GlInterfaceRenderer::CollectCanvas(GameObject& g, bool isRoot, const Canvas* canvas, float alpha) {
    // The same walk as Canvas::GraphicsInDrawOrder, without a list per canvas per frame.
    if (!g.ActiveSelf()) return;
    if (!isRoot && g.GetComponent<Canvas>()) return;
    for (const auto& c : g.Components())
        if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->IsAlive() && group->Enabled())
            alpha *= Math::Clamp01(group->alpha);
    if (alpha <= 0) return;  // nothing below can show
    for (const auto& c : g.Components()) {
        if (!c->IsAlive()) continue;
        if (const auto* gr = dynamic_cast<const Graphic*>(c.get())) {
            if (gr->Enabled()) _graphics.push_back({gr, canvas, alpha});
        } else if (const auto* s = dynamic_cast<const Selectable*>(c.get())) {
            if (const Graphic* target = s->targetGraphic.Get()) _tints.push_back({target, s->TintColor()});
        }
    }
    for (Transform* child : g.transform().Children()) CollectCanvas(child->gameObject(), false, canvas, alpha);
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
    s.outlineWidth = std::max(
        {std::fabs(t.effectDistance.x) * scale, std::fabs(t.effectDistance.y) * scale, s.pixelSize * 0.06f, 1.0f});
    return s;
}

void GlInterfaceRenderer::DrawImage(const Image& image, const Rect& shape, const Rect& visible, float radius, Color color) {
    if (!image.sprite.Empty() && GlSpritePainter::Draw(image.sprite.path, shape, color, _batch)) return;
    _batch.AddRoundedRect(shape, visible, radius, color);
}

void GlInterfaceRenderer::DrawGraphic(const Graphic& g, const Canvas& canvas, float alpha) {
    const RectTransform* rt = g.rectTransform();
    if (!rt) return;
    const float scale = canvas.Scale();
    Color color = Mul(g.color, TintOf(g));
    color.a *= alpha;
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
    _rows.clear();
    _placed.clear();
    // Siblings under one object (a name tag's rows) stack into one label.
    for (size_t i = 0; i < _labels.size();) {
        size_t j = i + 1;
        while (j < _labels.size() && _labels[j].parent == _labels[i].parent && _labels[i].parent) ++j;
        const Vector3 screen = camera.WorldToScreenPoint(_labels[i].graphic->transform().Position());
        if (screen.z > 0) {
            LabelGroup group;
            group.begin = i;
            group.end = j;
            group.screen = screen;
            if (const GameObject* owner = _labels[i].parent) group.placement = owner->GetComponent<LabelPlacement>();
            _groups.push_back(group);
        }
        i = j;
    }
    // Far ones first, so a near tag covers a far one.
    std::sort(_groups.begin(), _groups.end(),
              [](const LabelGroup& a, const LabelGroup& b) { return a.screen.z > b.screen.z; });

    const float canvasScale = std::min(_screenW / 1080.0f, _screenH / 1920.0f);
    for (LabelGroup& group : _groups) LayOutGroup(group, canvasScale);
    PlaceLabels();
    for (const LabelGroup& group : _groups)
        if (group.shown) DrawGroup(group);
}

void GlInterfaceRenderer::LayOutGroup(LabelGroup& group, float canvasScale) {
    float s = std::clamp(labelReferenceDistance / group.screen.z, labelMinScale, labelMaxScale) * canvasScale;
    // The smallest row stays readable.
    for (size_t i = group.begin; i < group.end; ++i)
        if (const auto* t = dynamic_cast<const Text*>(_labels[i].graphic); t && t->fontSize > 0)
            s = std::max(s, labelMinPixels / static_cast<float>(t->fontSize));
    group.scale = s;
    // One row per child in order; a flag sits at the start of the last text row before it.
    group.rowBegin = _rows.size();
    int lastText = -1;
    for (size_t i = group.begin; i < group.end; ++i) {
        const Graphic& g = *_labels[i].graphic;
        const auto* image = dynamic_cast<const Image*>(&g);
        if (image && lastText >= 0 && image->sprite.path.rfind("flag_", 0) == 0) {
            _rows[static_cast<size_t>(lastText)].flag = image;
            continue;
        }
        // A shape after a text row is that row's badge, at its end.
        if (image && lastText >= 0 && image->sprite.path.rfind("shape_", 0) == 0) {
            _rows[static_cast<size_t>(lastText)].badge = image;
            continue;
        }
        const Vector2 size = LabelSize(g, s);
        if (size.y <= 0) continue;
        if (dynamic_cast<const Text*>(&g)) lastText = static_cast<int>(_rows.size());
        _rows.push_back({&g, nullptr, size});
    }
    group.rowEnd = _rows.size();
    float height = 0, width = 0;
    for (size_t r = group.rowBegin; r < group.rowEnd; ++r) {
        LabelRow& row = _rows[r];
        if (row.flag) {
            const Vector2 flag = LabelSize(*row.flag, s);
            row.size.x += flag.x + flag.y * 0.3f;
            row.size.y = std::max(row.size.y, flag.y);
        }
        if (row.badge) {
            const Vector2 badge = LabelSize(*row.badge, s);
            row.size.x += badge.x + badge.y * 0.25f;
            row.size.y = std::max(row.size.y, badge.y);
        }
        height += row.size.y;
        width = std::max(width, row.size.x);
    }
    // The stack stands on its point, first row on top.
    group.rect = {group.screen.x - width * 0.5f, group.screen.y, width, height};
    const float x = group.screen.x, bottom = group.screen.y;
    group.shown = height > 0;
    // Off screen and not pulled back in: skipped.
    if (!group.placement || !group.placement->keepOnScreen)
        if (x + width * 0.5f < 0 || x - width * 0.5f > _screenW || bottom > _screenH || bottom + height < 0)
            group.shown = false;
}

namespace {
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Rect InsideScreen(Rect r, float w, float h) {
    // A little air at the edges; a label wider or taller than that keeps its left or bottom edge on it.
    const float m = std::floor(w * 0.01f);
    r.x = std::max(m, std::min(r.x, w - m - r.width));
    r.y = std::max(m, std::min(r.y, h - m - r.height));
    return r;
}
}  // namespace

void GlInterfaceRenderer::PlaceLabels() {
    // Placed labels in order: higher priority first, then nearer first.
    _placingOrder.clear();
    for (size_t i = 0; i < _groups.size(); ++i)
        if (_groups[i].shown && _groups[i].placement) _placingOrder.push_back(i);
    std::stable_sort(_placingOrder.begin(), _placingOrder.end(), [this](size_t a, size_t b) {
        const LabelGroup &ga = _groups[a], &gb = _groups[b];
        if (ga.placement->priority != gb.placement->priority) return ga.placement->priority > gb.placement->priority;
        return ga.screen.z < gb.screen.z;
    });
    const float gap = std::max(2.0f, _screenH * 0.004f);
    for (size_t index : _placingOrder) {
        LabelGroup& g = _groups[index];
        Rect r = g.rect;
        if (g.placement->keepOnScreen) r = InsideScreen(r, _screenW, _screenH);
        auto clash = [&](const Rect& candidate) -> const Rect* {
            for (const PlacedLabel& p : _placed)
                if (Overlap(candidate, p.rect)) return &p.rect;
            return nullptr;
        };
        if (g.placement->crowding == LabelPlacement::Crowding::Hide) {
            g.shown = !clash(r);
        } else {
            // Up over whatever it meets; if the top of the screen stops it, down under instead.
            Rect up = r;
            bool placed = false;
            for (size_t tries = 0; tries <= _placed.size(); ++tries) {
                const Rect* other = clash(up);
                if (!other) {
                    placed = true;
                    break;
                }
                up.y = other->y + other->height + gap;
            }
            if (placed && g.placement->keepOnScreen && up.y + up.height > _screenH) placed = false;
            if (!placed) {
                Rect down = r;
                for (size_t tries = 0; tries <= _placed.size(); ++tries) {
                    const Rect* other = clash(down);
                    if (!other) {
                        placed = true;
                        break;
                    }
                    down.y = other->y - down.height - gap;
                }
                if (placed && g.placement->keepOnScreen && down.y < 0) placed = false;
                up = down;
            }
            // No room anywhere: left out rather than drawn over another.
            g.shown = placed;
            r = up;
        }
        if (!g.shown) continue;
        g.rect = r;
        _placed.push_back({_labels[g.begin].parent, r});
    }
}

void GlInterfaceRenderer::DrawGroup(const LabelGroup& group) {
    const float s = group.scale;
    float top = group.rect.y + group.rect.height;
    const float x = group.rect.x + group.rect.width * 0.5f;
    for (size_t i = group.rowBegin; i < group.rowEnd; ++i) {
        const LabelRow& row = _rows[i];
        Rect r{x - row.size.x * 0.5f, top - row.size.y, row.size.x, row.size.y};
        top -= row.size.y;
        if (row.flag) {
            const Vector2 flag = LabelSize(*row.flag, s);
            const Rect f{r.x, r.y + (r.height - flag.y) * 0.5f, flag.x, flag.y};
            DrawImage(*row.flag, f, f, row.flag->cornerRadius * s, row.flag->color);
            r.x += flag.x + flag.y * 0.3f;
            r.width -= flag.x + flag.y * 0.3f;
        }
        if (row.badge) {
            const Vector2 badge = LabelSize(*row.badge, s);
            const Rect b{r.x + r.width - badge.x, r.y + (r.height - badge.y) * 0.5f, badge.x, badge.y};
            DrawImage(*row.badge, b, b, 0, row.badge->color);
            r.width -= badge.x + badge.y * 0.25f;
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
