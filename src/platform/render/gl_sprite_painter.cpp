#include "platform/render/gl_sprite_painter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/render/gl_shape_painter.h"
#include "platform/render/gl_ui_batch.h"

namespace {
Color Mul(Color a, Color b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
Color Towards(Color c, Color to, float t) {
    return Color(c.r + (to.r - c.r) * t, c.g + (to.g - c.g) * t, c.b + (to.b - c.b) * t, c.a);
}

struct FlagDesign {
    bool vertical;  // bands side by side rather than stacked
    int bands;
    unsigned colors[3];
};
// Made-up flags: two or three bands in varied colours.
constexpr FlagDesign Flags[GlSpritePainter::FlagCount] = {
    {true, 3, {0x2D5BD8, 0xFFFFFF, 0xE23B3B}},  {false, 3, {0x222222, 0xE23B3B, 0xF6C531}}, {false, 2, {0xFFFFFF, 0xE23B3B}},
    {true, 3, {0x23A455, 0xFFFFFF, 0xE23B3B}},  {false, 3, {0xE23B3B, 0xFFFFFF, 0x2D5BD8}}, {false, 2, {0x2D7FF9, 0xFFD23F}},
    {true, 3, {0xFF8A2A, 0xFFFFFF, 0x23A455}},  {false, 3, {0x23A455, 0xFFD23F, 0xE23B3B}}, {true, 2, {0x9D5CFF, 0xFFFFFF}},
    {false, 3, {0x5CE1FF, 0xFFFFFF, 0x5CE1FF}}, {true, 3, {0x1B3A8A, 0xF6C531, 0xE23B3B}},  {false, 2, {0xE23B3B, 0x222222}},
};

int FlagNumber(const std::string& name) {
    if (name.rfind("flag_", 0) != 0 || name.size() < 6 || name.size() > 7) return 0;
    int n = 0;
    for (size_t i = 5; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= GlSpritePainter::FlagCount ? n : 0;
}
}  // namespace

bool GlSpritePainter::Knows(const std::string& name) {
    return name == "diamond" || name == "arrow" || name == "marker" || FlagNumber(name) || GlShapePainter::Knows(name);
}

bool GlSpritePainter::Draw(const std::string& name, const Rect& r, Color tint, GlUiBatch& batch) {
    if (name == "diamond")
        Diamond(r, tint, batch);
    else if (name == "arrow")
        Arrow(r, tint, batch);
    else if (name == "marker")
        Marker(r, tint, batch);
    else if (const int n = FlagNumber(name))
        Flag(n, r, tint, batch);
    else
        return GlShapePainter::Draw(name, r, tint, batch);
    return true;
}

void GlSpritePainter::Diamond(const Rect& r, Color tint, GlUiBatch& batch) {
    // A gem seen from the side, in a square centred in the rect: a table, a crown of three
    // facets, a pavilion of three falling to the point. Facets are lit from the upper left.
    const float side = std::min(r.width, r.height);
    const Vector2 o(r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f);
    auto p = [&](float x, float y) { return o + Vector2(x, y) * side; };
    const Vector2 t1 = p(0.30f, 0.90f), t2 = p(0.70f, 0.90f);
    const Vector2 g0 = p(0.04f, 0.64f), g1 = p(0.34f, 0.64f), g2 = p(0.66f, 0.64f), g3 = p(0.96f, 0.64f);
    const Vector2 tip = p(0.50f, 0.05f);
    const Color white(1, 1, 1, tint.a);
    const Color shine = Towards(tint, white, 0.7f), light = Towards(tint, white, 0.4f);
    const Color mid = Towards(tint, white, 0.15f);
    const Color dark(tint.r * 0.7f, tint.g * 0.78f, tint.b * 0.85f, tint.a);
    batch.AddTriangle(g0, t1, g1, light);
    batch.AddTriangle(t1, t2, g2, shine);
    batch.AddTriangle(t1, g2, g1, shine);
    batch.AddTriangle(t2, g3, g2, mid);
    batch.AddTriangle(g0, g1, tip, mid);
    batch.AddTriangle(g1, g2, tip, tint);
    batch.AddTriangle(g2, g3, tip, dark);
    // A glint on the table.
    batch.AddTriangle(p(0.36f, 0.80f), p(0.42f, 0.86f), p(0.48f, 0.80f), Color(1, 1, 1, tint.a * 0.9f));
}

void GlSpritePainter::Arrow(const Rect& r, Color tint, GlUiBatch& batch) {
    batch.AddTriangle({r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width * 0.5f, r.y}, tint);
}

void GlSpritePainter::Marker(const Rect& r, Color tint, GlUiBatch& batch) {
    // A fat arrow pointing down with a white rim, so it reads over any track or sky.
    const float rim = std::max(1.5f, r.width * 0.09f);
    const Color white(1, 1, 1, tint.a);
    batch.AddTriangle({r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width * 0.5f, r.y}, white);
    const Rect in{r.x + rim * 1.7f, r.y + rim * 2.2f, r.width - rim * 3.4f, r.height - rim * 3.2f};
    batch.AddTriangle({in.x, in.y + in.height}, {in.x + in.width, in.y + in.height}, {in.x + in.width * 0.5f, in.y}, tint);
    // A lighter upper half: a little depth.
    const Color light = Towards(tint, white, 0.3f);
    batch.AddTriangle({in.x, in.y + in.height}, {in.x + in.width, in.y + in.height},
                      {in.x + in.width * 0.5f, in.y + in.height * 0.55f}, light);
}

void GlSpritePainter::Flag(int number, const Rect& r, Color tint, GlUiBatch& batch) {
    const FlagDesign& f = Flags[number - 1];
    // A thin dark frame keeps white bands readable over a bright sky.
    const float frame = std::max(1.0f, std::min(r.width, r.height) * 0.06f);
    batch.AddRect(r, Color(0.1f, 0.12f, 0.22f, 0.6f * tint.a));
    const Rect inner{r.x + frame, r.y + frame, r.width - 2 * frame, r.height - 2 * frame};
    for (int i = 0; i < f.bands; ++i) {
        const float a = static_cast<float>(i) / f.bands, b = static_cast<float>(i + 1) / f.bands;
        // Stacked bands run from the top down.
        const Rect band = f.vertical ? Rect{inner.x + inner.width * a, inner.y, inner.width * (b - a), inner.height}
                                     : Rect{inner.x, inner.y + inner.height * (1 - b), inner.width, inner.height * (b - a)};
        batch.AddRect(band, Mul(Color::FromHex(f.colors[i]), tint));
    }
}
