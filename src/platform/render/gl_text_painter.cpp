/*
 * Turns a string into positioned glyph quads. Layout decodes the text, fetches a glyph for each
 * code point and splits the result into lines; Measure reads the size off those lines, and Draw
 * places them in the rect and adds the quads, the effect first. The decoded text, glyphs and lines
 * are members overwritten by each Layout, so they describe only the latest call. Glyph sizes are
 * in baked pixels and are multiplied by the scale, the wanted size over the baked size.
 */
#include "platform/render/gl_text_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/gl_ui_batch.h"

namespace {
constexpr std::uint32_t Replacement = 0xFFFD;

// A size above the atlas's limit is baked at the limit and drawn enlarged, because callers divide
// the pixel size by this result to get the scale. The lower bound of 1 keeps that division valid.
int BakeSizeOf(const GlTextPainter::Style& s) {
    const int bake = s.bakeSize > 0 ? s.bakeSize : static_cast<int>(std::lround(s.pixelSize));
    return std::clamp(bake, 1, GlFontAtlas::MaxBakedSize);
}

int Column(TextAlignment a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAlignment a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower
}  // namespace

void GlTextPainter::Decode(const std::string& text, std::vector<std::uint32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t extra;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        bool ok = i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        if (!ok) {
            out.push_back(Replacement);
            // Only the lead byte is skipped, so a good character after it survives: C3 41 reads as
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}

// Width of glyph i including its kerning against the glyph before it, in drawn pixels. It reads
// the arrays Layout fills, so it is valid only after they hold the current text. Callers leave the
// kerning out for the first glyph of a line.
float GlTextPainter::Advance(size_t i, float scale, int bake) {
    const GlFontAtlas::Glyph* g = _glyphs[i];
    if (!g) return 0;
    float a = g->advance * scale;
    if (i > 0 && _glyphs[i - 1] && _codepoints[i - 1] != '\n')
        a += _atlas.Kerning(_glyphs[i - 1]->index, g->index, bake) * scale;
    return a;
}

bool GlTextPainter::Layout(const std::string& text, const Style& style, float maxWidth, int bake, int outline, float scale) {
    Decode(text, _codepoints);
    _glyphs.clear();
    _lines.clear();
    for (std::uint32_t cp : _codepoints) {
        // A newline gets a null entry so that glyphs and code points keep the same indices.
        const GlFontAtlas::Glyph* g = cp == '\n' ? nullptr : _atlas.Get(cp, bake, outline);
        if (cp != '\n' && !g) return false;
        _glyphs.push_back(g);
    }
    size_t start = 0, lastSpace = SIZE_MAX;
    float width = 0, widthAtSpace = 0;
    for (size_t i = 0; i < _codepoints.size(); ++i) {
        const std::uint32_t cp = _codepoints[i];
        if (cp == '\n') {
            _lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        const float a = i == start ? _glyphs[i]->advance * scale : Advance(i, scale, bake);
        if (style.wrap && maxWidth > 0 && width + a > maxWidth && lastSpace != SIZE_MAX && cp != ' ') {
            // The space at the break belongs to neither line. With letters and spaces 10 wide, no
            // kerning and a limit of 45, "aa bb" reaches 50 at the last b: the first line ends
            // before the space with width 20, and the second starts at the first b, its width
            // added up again to 20. A word with no space before it on its line is not broken and
            // may stick out.
            _lines.push_back({start, lastSpace, widthAtSpace});
            start = lastSpace + 1;
            lastSpace = SIZE_MAX;
            width = 0;
            for (size_t k = start; k <= i; ++k) width += k == start ? _glyphs[k]->advance * scale : Advance(k, scale, bake);
            continue;
        }
        if (cp == ' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        width += a;
    }
    // Added even for empty text, so after a successful layout there is at least one line and the
    // callers' size() - 1 cannot wrap around.
    _lines.push_back({start, _codepoints.size(), width});
    return true;
}

Vector2 GlTextPainter::Measure(const std::string& text, const Style& style) {
    const int bake = BakeSizeOf(style);
    const float scale = style.pixelSize / static_cast<float>(bake);
    if (!Layout(text, style, 0, bake, 0, scale)) return {0, 0};
    float w = 0;
    for (const Line& l : _lines) w = std::max(w, l.width);
    const GlFontAtlas::Metrics m = _atlas.MetricsAt(style.pixelSize);
    return {w, m.capHeight + static_cast<float>(_lines.size() - 1) * m.lineHeight};
}

void GlTextPainter::Draw(const std::string& text, const Rect& rect, const Style& requested, GlUiBatch& batch) {
    if (text.empty() || requested.pixelSize < 1 || (requested.color.a <= 0 && requested.effectColor.a <= 0)) return;
    Style style = requested;
    const bool outlined = style.effect == TextEffect::Outline && style.effectColor.a > 0;
    int bake = 0, outline = 0;
    float scale = 1;
    // Size, scale and outline all follow from the style, so this has to run again after each
    // change to it. The outline is asked for in baked pixels: 2 pixels wide at scale 2 is 1 in the
    // atlas.
    auto layout = [&] {
        bake = BakeSizeOf(style);
        scale = style.pixelSize / static_cast<float>(bake);
        outline = outlined ? std::max(1, static_cast<int>(std::lround(style.outlineWidth / scale))) : 0;
        return Layout(text, style, rect.width, bake, outline, scale);
    };
    if (!layout()) return;
    GlFontAtlas::Metrics m = _atlas.MetricsAt(style.pixelSize);
    if (style.wrap && _lines.size() > 1 && rect.height > 0 &&
        m.capHeight + static_cast<float>(_lines.size() - 1) * m.lineHeight > rect.height) {
        // Wrapped lines would spill out of a rect made for one (a title): one line instead,
        // made smaller to fit the width.
        style.wrap = false;
        if (!layout()) return;
        float widest = 0;
        for (const Line& l : _lines) widest = std::max(widest, l.width);
        if (widest > rect.width && widest > 0) {
            // Shrinks to half size at most: 300 wide in a 200 rect is drawn at two thirds, but 500
            // wide only comes down to about 250 and still overflows.
            style.pixelSize *= std::max(0.5f, rect.width / widest);
            style.bakeSize = 0;
            if (!layout()) return;
            m = _atlas.MetricsAt(style.pixelSize);
        }
    }
    const float blockHeight = m.capHeight + static_cast<float>(_lines.size() - 1) * m.lineHeight;
    // Half the gap between lines is kept free at the top or bottom edge. With cap height 14, line
    // height 24 and two lines the gap is 5 and the block 38; in a rect from 0 to 100 the upper
    // baselines are 81 and 57, the lower ones 29 and 5.
    const float leading = (m.lineHeight - m.capHeight) * 0.5f;
    float top;
    switch (Row(style.alignment)) {
        case 0: top = rect.y + rect.height - leading; break;
        case 2: top = rect.y + leading + blockHeight; break;
        default: top = rect.y + rect.height * 0.5f + blockHeight * 0.5f; break;
    }
    // Whole pixels when drawn at the baked size, so each texel lands on one pixel.
    const bool snap = std::fabs(scale - 1) < 1e-3f;
    auto passes = [&](int pass) {
        // Pass 0 draws the effect under every glyph, pass 1 the glyphs.
        Vector2 offset(0, 0);
        Color color = style.color;
        bool outlineChannel = false;
        if (pass == 0) {
            if (outlined) {
                outlineChannel = true;
            } else if (style.effect == TextEffect::Shadow && style.effectColor.a > 0) {
                offset = style.shadowOffset;
            } else {
                return;
            }
            color = style.effectColor;
        }
        for (size_t li = 0; li < _lines.size(); ++li) {
            const Line& line = _lines[li];
            float x;
            switch (Column(style.alignment)) {
                case 0: x = rect.x; break;
                case 2: x = rect.x + rect.width - line.width; break;
                default: x = rect.x + (rect.width - line.width) * 0.5f; break;
            }
            float baseline = top - m.capHeight - static_cast<float>(li) * m.lineHeight;
            if (snap) baseline = std::round(baseline);
            for (size_t i = line.begin; i < line.end; ++i) {
                const GlFontAtlas::Glyph* g = _glyphs[i];
                if (!g) continue;
                // Adds just the kerning, as the glyph's own advance follows after it is drawn;
                // this matches the widths Layout measured.
                if (i > line.begin) x += Advance(i, scale, bake) - g->advance * scale;
                // Only the drawn position is rounded. The pen keeps its fraction, so rounding
                // errors do not add up along the line.
                const float px = (snap ? std::round(x) : x) + offset.x, py = baseline + offset.y;
                if (!g->Blank())
                    batch.AddGlyph(px + g->x0 * scale, py + g->y0 * scale, px + g->x1 * scale, py + g->y1 * scale, g->u0,
                                   g->v0, g->u1, g->v1, color, outlineChannel);
                x += g->advance * scale;
            }
        }
    };
    passes(0);
    passes(1);
}
