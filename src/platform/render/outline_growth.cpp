#include "platform/render/outline_growth.h"

#include <algorithm>
#include <cmath>

OutlineGrowth::OutlineGrowth(int outline) : _outline(std::max(0, outline)) {
    if (_outline == 0) return;
    const int r = _outline + 1;
    const float reach = static_cast<float>(_outline) + 1;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const float weight = std::clamp(reach - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
            // A tap weighing nothing can never raise a pixel above its own coverage.
            if (weight > 0) _taps.push_back({dx, dy, weight});
        }
}

void OutlineGrowth::Grow(const unsigned char* coverage, int w, int h, unsigned char* grown) const {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char c = coverage[y * w + x];
            float most = c;
            // The most is a maximum, whatever the order the taps come in; none gives more
            // than full coverage.
            for (const Tap& t : _taps) {
                if (most >= 255) break;
                const int sx = x + t.dx, sy = y + t.dy;
                if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
                const unsigned char s = coverage[sy * w + sx];
                if (s <= most) continue;
                most = std::max(most, s * t.weight);
            }
            grown[y * w + x] = static_cast<unsigned char>(most + 0.5f);
        }
}
