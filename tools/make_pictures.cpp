// Writes the pictures the brick walls are coloured from, one per level theme, into
// assets/pictures/: a small landscape under a banner of the theme's colours. The bricks read
// the top row (row 256 from the bottom), so the banner decides the wall's colours.
//   make_pictures OUTPUT_DIR
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Paints six small landscapes from a table of themes and saves each as an RGB PNG. For each theme,
// main calls Write, which computes every pixel by itself from its position, in layers where the
// later one overwrites the earlier: sky, sun, hills, banner. Colours stay as floats from 0 to 1
// until the pixel is stored.
struct Rgb {
    float r, g, b;
};
Rgb Hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f}; }
// t is not clamped, so callers keep it within 0 to 1; outside that range a channel could leave the
// range a byte can hold.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

struct Theme {
    const char* file;
    Rgb skyTop, skyBottom, hills, ground, sun;
    // Packed 0xRRGGBB, left to right. Must not be empty, since Write indexes it for every banner
    // pixel.
    std::vector<unsigned> banner;
};

constexpr int Width = 512, Height = 257;

// The directory must already exist, as nothing here creates it.
bool Write(const std::string& dir, const Theme& t) {
    std::vector<std::uint8_t> px(static_cast<size_t>(Width * Height * 3));
    for (int row = 0; row < Height; ++row) {  // row 0 is the bottom edge
        for (int x = 0; x < Width; ++x) {
            const float u = x / float(Width), v = row / float(Height - 1);
            Rgb c = Mix(t.skyBottom, t.skyTop, v);
            // Scaling the x distance by Width / Height measures both axes in picture heights,
            // which keeps the sun round.
            const float sun = std::hypot((u - 0.72f) * Width / float(Height), v - 0.62f);
            // Pure sun colour at the centre, fading to 30% sky at the edge.
            if (sun < 0.09f) c = Mix(t.sun, c, sun / 0.09f * 0.3f);
            const float hill = 0.32f + 0.08f * std::sin(u * 9.0f) + 0.05f * std::sin(u * 23.0f + 1.3f);
            // hill stays between 0.19 and 0.45, so the division is never by zero and the sun,
            // whose lowest point is 0.53, is never covered.
            if (v < hill) c = Mix(t.hills, t.ground, (hill - v) / hill);
            if (row >= Height - 24) {  // the banner: equal bands of the theme's colours
                // u stays below 1, so the index stays in range: with 8 colours each band is 64
                // pixels wide, and x = 511 gives 7.98, band 7.
                const size_t band = static_cast<size_t>(u * t.banner.size());
                c = Hex(t.banner[band]);
            }
            const size_t i = static_cast<size_t>(((Height - 1 - row) * Width + x) * 3);  // PNG rows go top down
            // Rounding, not truncating, gives banner colours back their exact bytes.
            px[i] = static_cast<std::uint8_t>(std::lround(c.r * 255));
            px[i + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
            px[i + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
        }
    }
    const std::string path = dir + "/" + t.file;
    if (!stbi_write_png(path.c_str(), Width, Height, 3, px.data(), Width * 3)) {
        std::fprintf(stderr, "make_pictures: %s: cannot be written\n", path.c_str());
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", path.c_str(), Width, Height);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures OUTPUT_DIR\n");
        return 2;
    }
    const Theme themes[] = {
        {"morning.png",
         Hex(0x6EC3FF),
         Hex(0xE8F6FF),
         Hex(0x8FD694),
         Hex(0x4E9C5B),
         Hex(0xFFF3B0),
         {0x2D7FF9, 0x2BC48A, 0xFFD23F, 0xFF8A2A, 0xF2484B, 0x9D5CFF, 0x5CE1FF, 0x2D7FF9}},
        {"sunset.png",
         Hex(0xFF8E6E),
         Hex(0xFFE2B8),
         Hex(0xC9785D),
         Hex(0x7A3F38),
         Hex(0xFFF1C9),
         {0xF2484B, 0xFF8A2A, 0xFFB347, 0xFFD23F, 0xFF6F91, 0xC9485B, 0x9D5CFF, 0xFF8A2A}},
        {"candy.png",
         Hex(0xB58CFF),
         Hex(0xFFE3F5),
         Hex(0xFF9EC7),
         Hex(0xC05A8E),
         Hex(0xFFFFFF),
         {0xFF6FB5, 0x9D5CFF, 0x5CE1FF, 0xFFD23F, 0x2BC48A, 0xFF8A2A, 0xF2484B, 0xB58CFF}},
        {"desert.png",
         Hex(0xF4A259),
         Hex(0xFFE8C2),
         Hex(0xD9822B),
         Hex(0x8C4A1E),
         Hex(0xFFF6D5),
         {0xD9822B, 0xF4A259, 0xE4572E, 0xFFD23F, 0x8C4A1E, 0x2BC48A, 0xF4D35E, 0xE4572E}},
        {"neon.png",
         Hex(0x120C3A),
         Hex(0x3B1F72),
         Hex(0x2A1A5E),
         Hex(0x0B0824),
         Hex(0xFF4FD8),
         {0xFF4FD8, 0x00E5FF, 0x9D5CFF, 0x39FF8E, 0xFFD23F, 0x00E5FF, 0xFF4FD8, 0x5C7CFF}},
        {"volcano.png",
         Hex(0x4A1C1C),
         Hex(0xE86A33),
         Hex(0x3A2A2A),
         Hex(0x1C1212),
         Hex(0xFFD23F),
         {0xFF3D1F, 0xFF8A2A, 0xFFD23F, 0x3A2A2A, 0xFF3D1F, 0xB31B1B, 0xFF8A2A, 0x5A3A3A}},
    };
    // Stops at the first failure; pictures already written stay on disk.
    for (const Theme& t : themes)
        if (!Write(argv[1], t)) return 1;
    return 0;
}
