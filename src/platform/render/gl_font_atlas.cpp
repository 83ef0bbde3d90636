/*
 * Serves glyphs from a cache and, on a miss, rasterizes them into a texture packed in rows from
 * the first row down. Get clamps the request, looks up its key and calls Bake, which places the
 * cell, uploads both channels and fills in the quad. Once a cell does not fit, new glyphs are
 * refused until Reset or Grow, while those already baked are still returned. Construction,
 * destruction, baking and growing all call OpenGL, so its context must be current.
 */
#include "platform/render/gl_font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/render/outline_growth.h"

namespace {
constexpr int Gap = 1;  // between cells, so filtering never reads a neighbour
constexpr int LargestTexture = 2048;
constexpr std::uintmax_t MaxFontBytes = 64u << 20;  // far above any real font

// The outline takes the low 8 bits, the size the next 24 and the character the high 32. Get clamps
// before calling, so the fields cannot overlap: size 24 with outline 2 gives a low half of 24 *
// 256 + 2 = 6146.
std::uint64_t GlyphKey(std::uint32_t codepoint, int pixelSize, int outline) {
    return (static_cast<std::uint64_t>(codepoint) << 32) | (static_cast<std::uint64_t>(pixelSize) << 8) |
           static_cast<std::uint64_t>(outline);
}
}  // namespace

GlFontAtlas::GlFontAtlas(const std::string& fontPath, int textureSize) : _size(textureSize) {
    // Read at its size: the font stays in memory for baking, so no spare capacity.
    std::error_code ec;
    const std::uintmax_t length = std::filesystem::is_regular_file(fontPath, ec) ? std::filesystem::file_size(fontPath, ec)
                                                                                 : 0;
    if (!ec && length > 0 && length <= MaxFontBytes) {
        _fontData.resize(static_cast<size_t>(length));
        std::ifstream in(fontPath, std::ios::binary);
        // A short read is treated like a missing file, so no half-loaded font reaches the parser.
        if (!in.read(reinterpret_cast<char*>(_fontData.data()), static_cast<std::streamsize>(length))) _fontData.clear();
    }
    auto font = std::make_unique<stbtt_fontinfo>();
    if (_fontData.empty() ||
        !stbtt_InitFont(font.get(), _fontData.data(), stbtt_GetFontOffsetForIndex(_fontData.data(), 0))) {
        Log::Warning("font " + fontPath + " could not be read: text is not drawn");
    } else {
        // The font info keeps pointing into _fontData, so those bytes must stay unmoved for as
        // long as _font is used.
        _font = std::move(font);
        stbtt_GetFontVMetrics(_font.get(), &_ascent, &_descent, &_lineGap);
        int x0, y0, x1, y1;
        // Without a box for H, cap height falls back to seven tenths of the ascent.
        _capHeight = stbtt_GetCodepointBox(_font.get(), 'H', &x0, &y0, &x1, &y1) ? y1 : _ascent * 7 / 10;
        _unitsToPixelsPerPixelSize = stbtt_ScaleForMappingEmToPixels(_font.get(), 1);
    }
    CreateTexture();
}

GlFontAtlas::~GlFontAtlas() { glDeleteTextures(1, &_texture); }

void GlFontAtlas::CreateTexture() {
    if (_texture) glDeleteTextures(1, &_texture);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, _size, _size, 0, GL_RG, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Pointers handed out by Get die here. Kerning stays, being in font units and independent of the
// texture.
void GlFontAtlas::Reset() {
    _glyphs.clear();
    _penX = _penY = _rowHeight = 0;
    _overflowed = false;
}

// From 512 it goes to 1024, then 2048. Glyphs must go because their texture coordinates were
// divided by the old size and the old pixels are deleted. The texture name may change too, so
// callers must read Texture() again.
bool GlFontAtlas::Grow() {
    if (_size >= LargestTexture) return false;
    _size = std::min(LargestTexture, _size * 2);
    CreateTexture();
    Reset();
    return true;
}

GlFontAtlas::Metrics GlFontAtlas::MetricsAt(float pixelSize) const {
    const float s = _unitsToPixelsPerPixelSize * pixelSize;
    return Metrics{_ascent * s, _descent * s, (_ascent - _descent + _lineGap) * s, _capHeight * s};
}

float GlFontAtlas::Kerning(int glyphA, int glyphB, int pixelSize) {
    if (!_font) return 0;
    const std::uint64_t key = (static_cast<std::uint64_t>(glyphA) << 32) | static_cast<std::uint32_t>(glyphB);
    auto it = _kerning.find(key);
    // Cached in font units, so one lookup per ordered pair serves all pixel sizes.
    if (it == _kerning.end()) it = _kerning.emplace(key, stbtt_GetGlyphKernAdvance(_font.get(), glyphA, glyphB)).first;
    return static_cast<float>(it->second) * _unitsToPixelsPerPixelSize * static_cast<float>(pixelSize);
}

const GlFontAtlas::Glyph* GlFontAtlas::Get(std::uint32_t codepoint, int pixelSize, int outline) {
    if (!_font) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, MaxBakedSize);
    outline = std::clamp(outline, 0, MaxOutline);
    const std::uint64_t key = GlyphKey(codepoint, pixelSize, outline);
    // Checked before the overflow flag, so a full texture still serves what it holds. Map elements
    // do not move on a rehash, so the pointer lasts until Reset or Grow.
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return &it->second;
    if (_overflowed) return nullptr;
    Glyph g;
    if (!Bake(codepoint, pixelSize, outline, g)) {
        _overflowed = true;
        return nullptr;
    }
    return &_glyphs.emplace(key, g).first->second;
}

bool GlFontAtlas::Bake(std::uint32_t codepoint, int pixelSize, int outline, Glyph& out) {
    const float scale = _unitsToPixelsPerPixelSize * static_cast<float>(pixelSize);
    out.index = stbtt_FindGlyphIndex(_font.get(), static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(_font.get(), out.index, &advance, &bearing);
    out.advance = static_cast<float>(advance) * scale;
    int ix0, iy0, ix1, iy1;
    stbtt_GetGlyphBitmapBox(_font.get(), out.index, scale, scale, &ix0, &iy0, &ix1, &iy1);
    const int gw = ix1 - ix0, gh = iy1 - iy0;
    // Success with an empty quad: the advance is already set, and caching the entry spares a space
    // from being measured again.
    if (gw <= 0 || gh <= 0) return true;  // blank: no cell

    // Room for the outline plus one empty pixel per side: a 20 by 30 glyph with outline 2 gets pad
    // 3 and a 26 by 36 cell.
    const int pad = outline + 1;
    const int w = gw + 2 * pad, h = gh + 2 * pad;
    // That cell at pen 490 in a 512 texture would end at 516, so it starts a new row below the
    // tallest cell of the current one.
    if (_penX + w > _size) {
        _penX = 0;
        _penY += _rowHeight + Gap;
        _rowHeight = 0;
    }
    if (w > _size || _penY + h > _size) return false;

    _coverage.assign(static_cast<size_t>(w * h), 0);
    // Starts pad rows down and pad columns in, with the cell's width as the stride, leaving the
    // border zero for the outline to grow into.
    stbtt_MakeGlyphBitmap(_font.get(), _coverage.data() + pad * w + pad, gw, gh, w, scale, scale, out.index);
    _grown.resize(_coverage.size());
    OutlineGrowth(outline).Grow(_coverage.data(), w, h, _grown.data());
    _upload.resize(static_cast<size_t>(w * h * 2));
    for (size_t i = 0; i < _coverage.size(); ++i) {
        _upload[i * 2] = _coverage[i];
        _upload[i * 2 + 1] = _grown[i];
    }
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Rows are 2 * w bytes, which need not be a multiple of OpenGL's default alignment of 4; w =
    // 13 gives 26.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, _penX, _penY, w, h, GL_RG, GL_UNSIGNED_BYTE, _upload.data());

    const float inv = 1.0f / static_cast<float>(_size);
    out.x0 = static_cast<float>(ix0 - pad);
    out.x1 = static_cast<float>(ix1 + pad);
    // The bitmap box has y pointing down, so its ends swap and change sign: iy0 = -30, iy1 = 0 and
    // pad 3 give y0 = -3 and y1 = 33.
    out.y0 = static_cast<float>(-iy1 - pad);
    out.y1 = static_cast<float>(-iy0 + pad);
    // Bitmap rows run top down: the first row is the quad's top edge.
    out.u0 = static_cast<float>(_penX) * inv;
    out.u1 = static_cast<float>(_penX + w) * inv;
    out.v1 = static_cast<float>(_penY) * inv;
    out.v0 = static_cast<float>(_penY + h) * inv;
    _penX += w + Gap;
    _rowHeight = std::max(_rowHeight, h);
    return true;
}
