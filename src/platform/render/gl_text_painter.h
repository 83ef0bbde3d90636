#pragma once
// Lays text out in a rect and adds its glyphs to the interface batch: lines broken at
// newlines and, in a rect with a width, wrapped at spaces, unless the wrapped lines would
// overflow the rect's height, when the text stays on one line shrunk to the width; aligned
// by the cap height so capitals sit visually centred; an outline or a drop shadow under it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gl_font_atlas.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

class GlUiBatch;

class GlTextPainter {
public:
    struct Style {
        float pixelSize = 20;
        // Size the glyphs are baked at, 0 for the pixel size itself; text whose size changes
        // every frame bakes at a few steps and is drawn scaled.
        int bakeSize = 0;
        TextAlignment alignment = TextAlignment::MiddleCenter;
        Color color{1, 1, 1, 1};
        TextEffect effect = TextEffect::None;
        Color effectColor{0, 0, 0, 0.5f};
        Vector2 shadowOffset{1, -1};  // pixels
        float outlineWidth = 1;       // pixels
        bool wrap = true;
    };

    explicit GlTextPainter(GlFontAtlas& atlas) : _atlas(atlas) {}

    void Draw(const std::string& text, const Rect& rect, const Style& style, GlUiBatch& batch);
    // Width and height of the laid-out block (cap height of the first line to the last
    // baseline, plus the line gaps), without wrapping.
    Vector2 Measure(const std::string& text, const Style& style);

    // UTF-8 to code points; a broken sequence reads as U+FFFD.
    static void Decode(const std::string& text, std::vector<std::uint32_t>& out);

private:
    struct Line {
        size_t begin, end;
        float width;
    };
    // Fills _codepoints, _glyphs and _lines; false when the atlas ran out of room.
    bool Layout(const std::string& text, const Style& style, float maxWidth, int bake, int outline, float scale);
    float Advance(size_t i, float scale, int bake);

    GlFontAtlas& _atlas;
    std::vector<std::uint32_t> _codepoints;
    std::vector<const GlFontAtlas::Glyph*> _glyphs;
    std::vector<Line> _lines;
};
