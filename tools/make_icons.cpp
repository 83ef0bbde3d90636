// Writes the game's icon in the usual sizes into OUTPUT_DIR/<size>x<size>/apps/downroll.png:
// a big blue wheel with a white hub rolling down a slope, on a round sky badge. Each size is
// drawn on its own (4x4 samples a pixel), not scaled from another, so small ones stay crisp.
//   make_icons OUTPUT_DIR
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
struct Rgba {
    float r, g, b, a;
};
Rgba Hex(unsigned v, float a = 1) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, a}; }

// The icon at a point of the unit square (y down), before antialiasing.
Rgba Sample(float x, float y) {
    Rgba c{0, 0, 0, 0};
    const float dx = x - 0.5f, dy = y - 0.5f, badge = std::sqrt(dx * dx + dy * dy);
    if (badge > 0.48f) return c;
    // Sky and the slope running down to the right.
    c = y < 0.62f + (x - 0.5f) * 0.35f ? Hex(0x8FD3FF) : Hex(0xF4F8FF);
    if (std::fabs(y - (0.62f + (x - 0.5f) * 0.35f)) < 0.018f) c = Hex(0x2D7FF9);
    // The wheel on the slope: tyre, rim, hub and spokes.
    const float wx = x - 0.46f, wy = y - 0.40f, w = std::sqrt(wx * wx + wy * wy);
    if (w < 0.25f) c = Hex(0x1B2340);
    if (w < 0.20f) c = Hex(0x2D7FF9);
    if (w < 0.20f && w > 0.07f) {
        const float a = std::atan2(wy, wx);
        for (int k = 0; k < 5; ++k) {
            const float s = std::fabs(std::remainder(a - k * 1.2566371f, 6.2831853f));
            if (s * w < 0.018f) c = Hex(0xFFFFFF);
        }
    }
    if (w < 0.075f) c = Hex(0xFFFFFF);
    if (w < 0.03f) c = Hex(0x1B2340);
    // A white rim round the badge.
    if (badge > 0.445f) c = Hex(0xFFFFFF);
    return c;
}

bool Write(const std::filesystem::path& dir, int size) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size * size * 4));
    constexpr int N = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < N; ++sy)
                for (int sx = 0; sx < N; ++sx) {
                    const Rgba s = Sample((x + (sx + 0.5f) / N) / size, (y + (sy + 0.5f) / N) / size);
                    r += s.r * s.a, g += s.g * s.a, b += s.b * s.a, a += s.a;
                }
            const size_t i = static_cast<size_t>((y * size + x) * 4);
            const float cover = a / (N * N);
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            px[i] = byte(a > 0 ? r / a : 0);
            px[i + 1] = byte(a > 0 ? g / a : 0);
            px[i + 2] = byte(a > 0 ? b / a : 0);
            px[i + 3] = byte(cover);
        }
    const std::string s = std::to_string(size);
    const std::filesystem::path out = dir / (s + "x" + s) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const std::string path = (out / "downroll.png").string();
    if (!stbi_write_png(path.c_str(), size, size, 4, px.data(), size * 4)) {
        std::fprintf(stderr, "make_icons: %s: cannot be written\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR\n");
        return 2;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        if (!Write(argv[1], size)) return 1;
    return 0;
}
