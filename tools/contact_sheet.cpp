// Joins level pictures into one contact sheet, in rows of a given number, each picture scaled
// down by an integer factor (box filter) and labelled by its place in the list only.
//   contact_sheet OUTPUT.png COLUMNS SHRINK IN1.png IN2.png ...
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Loads and checks each input before allocating the sheet, then fills one cell per picture in
// argument order. Exit code 2 means bad arguments or input, 1 a failed write.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: contact_sheet OUTPUT.png COLUMNS SHRINK IN.png...\n");
        return 2;
    }
    const int columns = std::atoi(argv[2]), shrink = std::atoi(argv[3]);
    if (columns < 1 || shrink < 1) {
        std::fprintf(stderr, "contact_sheet: COLUMNS and SHRINK are whole numbers >= 1\n");
        return 2;
    }
    // Rounds up so a partly filled last row still counts: 7 pictures in 3 columns give (7 + 2) / 3
    // = 3 rows.
    const int count = argc - 4, rows = (count + columns - 1) / columns, gap = 8;
    int w = 0, h = 0;
    std::vector<unsigned char*> images;
    for (int i = 0; i < count; ++i) {
        int iw = 0, ih = 0, n = 0;
        // Requesting 3 channels makes stb convert to RGB whatever the file holds, which the "* 3 +
        // c" indexing below relies on.
        unsigned char* px = stbi_load(argv[4 + i], &iw, &ih, &n, 3);
        if (!px) {
            std::fprintf(stderr, "contact_sheet: %s: cannot be read\n", argv[4 + i]);
            return 2;
        }
        // The first picture fixes the size; w later serves as the row stride for every image, so a
        // different size would misplace reads.
        if (i == 0) w = iw, h = ih;
        if (iw != w || ih != h) {
            std::fprintf(stderr, "contact_sheet: %s: expected %dx%d like the first picture\n", argv[4 + i], w, h);
            return 2;
        }
        images.push_back(px);
    }
    // Division drops leftover right and bottom pixels, keeping each block inside the picture:
    // width 100 with shrink 3 gives 33, leaving column 99 unused.
    const int tw = w / shrink, th = h / shrink;
    const int sw = columns * tw + (columns + 1) * gap, sh = rows * th + (rows + 1) * gap;
    std::vector<unsigned char> sheet(static_cast<size_t>(sw * sh * 3), 32);
    for (int i = 0; i < count; ++i) {
        // With 3 columns and tw 33, picture 4 lands in column 1, row 1, so ox = 8 + 41 = 49.
        const int ox = gap + (i % columns) * (tw + gap), oy = gap + (i / columns) * (th + gap);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < shrink; ++dy)
                        for (int dx = 0; dx < shrink; ++dx)
                            sum += images[static_cast<size_t>(i)][((y * shrink + dy) * w + x * shrink + dx) * 3 + c];
                    sheet[static_cast<size_t>(((oy + y) * sw + ox + x) * 3 + c)] = static_cast<unsigned char>(
                        sum / (shrink * shrink));
                }
        stbi_image_free(images[static_cast<size_t>(i)]);
    }
    if (!stbi_write_png(argv[1], sw, sh, 3, sheet.data(), sw * 3)) {
        std::fprintf(stderr, "contact_sheet: %s: cannot be written\n", argv[1]);
        return 1;
    }
    std::printf("wrote %s (%dx%d, %d pictures)\n", argv[1], sw, sh, count);
    return 0;
}
