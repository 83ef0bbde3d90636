#pragma once
// Glyphs of one TrueType font baked on demand, one entry per (character, pixel size, outline
// width), into a two-channel texture: red is the glyph's coverage, green the same grown by
// the outline width. Baking at the exact pixel size keeps text crisp at every size.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

class GlFontAtlas {
public:
    struct Glyph {
        int index = 0;      // in the font
        float advance = 0;  // pixels to the next pen position
        // The quad around the pen position, pixels, y up; empty for a blank glyph (space).
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        bool Blank() const { return x1 <= x0; }
    };
    struct Metrics {
        float ascent, descent, lineHeight, capHeight;  // pixels; descent is negative
    };

    static constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Largest size baked; bigger text draws these glyphs scaled up.
    static constexpr int MaxBakedSize = 200;
    static constexpr int MaxOutline = 12;

    // A missing or unreadable font logs a warning and leaves the atlas without glyphs.
    explicit GlFontAtlas(const std::string& fontPath = DefaultFont, int textureSize = 512);
    ~GlFontAtlas();
    GlFontAtlas(const GlFontAtlas&) = delete;
    GlFontAtlas& operator=(const GlFontAtlas&) = delete;

    bool Loaded() const { return _font != nullptr; }
    // The glyph at this size, baked now if new; nullptr without a font, or when the texture
    // is full (Overflowed then says so until Reset).
    const Glyph* Get(std::uint32_t codepoint, int pixelSize, int outline);
    // Extra advance between two glyphs, pixels.
    float Kerning(int glyphA, int glyphB, int pixelSize);
    Metrics MetricsAt(float pixelSize) const;

    bool Overflowed() const { return _overflowed; }
    // Forgets every glyph, keeping the texture's size.
    void Reset();
    // Doubles the texture, up to 2048 square, and forgets every glyph; false when it is
    // already that big.
    bool Grow();
    // How much of the texture's height the baked rows take, 0..1.
    float Filled() const { return static_cast<float>(_penY + _rowHeight) / static_cast<float>(_size); }
    GLuint Texture() const { return _texture; }
    int TextureSize() const { return _size; }
    int GlyphCount() const { return static_cast<int>(_glyphs.size()); }

private:
    void CreateTexture();
    bool Bake(std::uint32_t codepoint, int pixelSize, int outline, Glyph& out);

    std::vector<unsigned char> _fontData;
    std::unique_ptr<stbtt_fontinfo> _font;
    int _ascent = 0, _descent = 0, _lineGap = 0, _capHeight = 0;  // font units
    float _unitsToPixelsPerPixelSize = 0;                         // scale for a 1 px em
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::unordered_map<std::uint64_t, int> _kerning;  // font units, by glyph pair
    GLuint _texture = 0;
    int _size;
    int _penX = 0, _penY = 0, _rowHeight = 0;
    bool _overflowed = false;
    std::vector<unsigned char> _coverage, _grown, _upload;  // scratch for one glyph
};
