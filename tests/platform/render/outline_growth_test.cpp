/*
 * Checks OutlineGrowth byte for byte against a slow reference that takes, for each pixel, the
 * largest weighted coverage around it. Small coverage maps, drawn by hand or from a seeded
 * generator, are grown at several outline widths, and both results are compared as whole buffers.
 * The caller provides the output buffer, with the same size as the input.
 */
#include "platform/render/outline_growth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {
// The outline by its definition: every pixel of the square round each pixel, weighed by how
// far inside the disc it lies.
std::vector<unsigned char> ByDefinition(const std::vector<unsigned char>& coverage, int w, int h, int outline) {
    std::vector<unsigned char> out(coverage.size());
    const int r = outline + 1;
    // The weight is 1 up to the outline's distance and falls to 0 one pixel further out. With
    // outline 2, an offset of (2, 1) is 2.236 away and weighs 0.764, so coverage 255 gives 195.
    const float reach = static_cast<float>(outline) + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float most = coverage[y * w + x];
            if (outline > 0)
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        // Pixels beyond the border count as uncovered.
                        if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
                        const float weight = std::clamp(reach - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f,
                                                        1.0f);
                        most = std::max(most, coverage[sy * w + sx] * weight);
                    }
            out[y * w + x] = static_cast<unsigned char>(most + 0.5f);
        }
    return out;
}

struct Field {
    std::string name;
    int w, h;
    std::vector<unsigned char> coverage;
};

std::vector<Field> Fields() {
    std::vector<Field> fields;
    fields.push_back({"one pixel", 1, 1, {200}});
    Field dot{"a dot in the middle", 21, 17, std::vector<unsigned char>(21 * 17, 0)};
    dot.coverage[8 * 21 + 10] = 255;
    fields.push_back(dot);
    Field edges{"covered along the edges only", 9, 30, std::vector<unsigned char>(9 * 30, 0)};
    // The last row gets 29 * 8 = 232, which still fits a byte. At 9 pixels wide, the larger
    // outlines reach across the whole field.
    for (int y = 0; y < 30; ++y) edges.coverage[y * 9] = edges.coverage[y * 9 + 8] = static_cast<unsigned char>(y * 8);
    fields.push_back(edges);
    Field glyph{"a solid block with soft sides", 40, 33, std::vector<unsigned char>(40 * 33, 0)};
    for (int y = 8; y < 25; ++y)
        for (int x = 10; x < 30; ++x) glyph.coverage[y * 40 + x] = (x == 10 || x == 29 || y == 8 || y == 24) ? 128 : 255;
    fields.push_back(glyph);
    Field noise{"noise", 37, 29, std::vector<unsigned char>(37 * 29)};
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (unsigned char& c : noise.coverage) c = random() % 3 == 0 ? static_cast<unsigned char>(random() % 256) : 0;
    fields.push_back(noise);
    return fields;
}
}  // namespace

TEST(OutlineGrowthTest, EveryPixelIsWhatTheDefinitionGives) {
    for (const Field& f : Fields())
        for (int outline : {0, 1, 2, 3, 6, 12}) {
            std::vector<unsigned char> grown(f.coverage.size());
            OutlineGrowth(outline).Grow(f.coverage.data(), f.w, f.h, grown.data());
            EXPECT_EQ(grown, ByDefinition(f.coverage, f.w, f.h, outline)) << f.name << ", outline " << outline;
        }
}
