// Pixel rows from the bottom edge, wrap modes, and PNG files through stb.
#include <stb_image_write.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/render/texture.h"
#include "support/engine_fixture.h"

namespace {
const Color R(1, 0, 0, 1), G(0, 1, 0, 1), B(0, 0, 1, 1), W(1, 1, 1, 1);

// Allows one step of an 8-bit channel, the rounding a colour can pick up when stored as bytes.
void ExpectColor(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 1.0f / 255);
    EXPECT_NEAR(a.g, b.g, 1.0f / 255);
    EXPECT_NEAR(a.b, b.b, 1.0f / 255);
    EXPECT_NEAR(a.a, b.a, 1.0f / 255);
}

// 2 wide, 2 high: bottom row R G, top row B W.
Texture Small() { return Texture(2, 2, {R, G, B, W}); }

// The process id keeps test runs going on at the same time from sharing files.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("downroll_render_" + std::to_string(::getpid()) + "_" + name);
}
}  // namespace

TEST(TextureTest, RowsCountFromTheBottomAndOutsideCoordinatesWrap) {
    Texture t = Small();
    struct Case {
        int x, y;
        Color repeat, clamp;
    };
    // For (5, -3), repeating gives column 1 and row 1, white, while clamping gives column 1 and
    // row 0, green. The negative rows and columns matter because the plain C++ remainder of -3 by
    // 2 is -1, not 1.
    const Case cases[] = {
        {0, 0, R, R}, {1, 0, G, G}, {0, 1, B, B}, {1, 1, W, W}, {2, 0, R, G}, {-1, 0, G, R}, {0, 3, B, B}, {5, -3, W, G},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        t.wrapMode = Texture::WrapMode::Repeat;
        ExpectColor(t.GetPixel(c.x, c.y), c.repeat);
        t.wrapMode = Texture::WrapMode::Clamp;
        ExpectColor(t.GetPixel(c.x, c.y), c.clamp);
    }
}

TEST(TextureTest, BilinearSamplesBlendNeighboursAndPixelCentresAreExact) {
    Texture t = Small();
    t.wrapMode = Texture::WrapMode::Clamp;
    // With two pixels a side, the centres lie at 0.25 and 0.75; a sample there takes nothing from
    // its neighbours. At 0.5 it is halfway between red and green.
    ExpectColor(t.GetPixelBilinear(0.25f, 0.25f), R);
    ExpectColor(t.GetPixelBilinear(0.75f, 0.75f), W);
    ExpectColor(t.GetPixelBilinear(0.5f, 0.25f), Color(0.5f, 0.5f, 0, 1));
    t.filterMode = Texture::FilterMode::Point;
    // Point filtering picks the pixel that holds the sample: 0.49 * 2 falls in column 0 and 0.51 *
    // 2 in row 1, so blue comes back unmixed.
    ExpectColor(t.GetPixelBilinear(0.49f, 0.51f), B);
}

TEST(TextureTest, SizeAndPixelCountMustAgree) {
    EXPECT_THROW(Texture(2, 2, {R, G, B}), std::invalid_argument);
    // Zero pixels do match a size of 0 by 1, so here the size itself has to be refused.
    EXPECT_THROW(Texture(0, 1, {}), std::invalid_argument);
}

TEST(TextureTest, PngFileLoadsWithItsTopRowOnTop) {
    // A PNG lists rows from the top: top row red, bottom row blue, 3 wide.
    const unsigned char rgba[] = {255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255,
                                  0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 128};
    const auto path = TempFile("two_rows.png");
    // The last argument is the length of a row in bytes; a return of 0 means that writing failed.
    ASSERT_NE(stbi_write_png(path.c_str(), 3, 2, 4, rgba, 3 * 4), 0);
    auto t = Texture::Load(path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(t->Width(), 3);
    EXPECT_EQ(t->Height(), 2);
    ExpectColor(t->GetPixel(0, 0), B);
    // Only the last pixel of the bottom row is half transparent, which would show columns read in
    // reverse.
    ExpectColor(t->GetPixel(2, 0), Color(0, 0, 1, 128 / 255.0f));
    ExpectColor(t->GetPixel(1, 1), R);
}

TEST(TextureTest, BadFilesNameTheFileInTheError) {
    const auto missing = TempFile("missing.png");
    const auto junk = TempFile("junk.png");
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(junk) << "not a picture";
    for (const auto& path : {missing, junk}) {
        // Caught by hand and not with EXPECT_THROW, because the message has to be searched for the
        // path.
        try {
            Texture::Load(path.string());
            ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(junk);
}

// A picture checked without decoding it: its size when the file is whole, and an error naming
// the file for each way a file can be damaged.
TEST(TextureTest, ProbeGivesTheSizeOfAWholePngAndRefusesADamagedOne) {
    const unsigned char rgba[5 * 3 * 4] = {};
    const auto good = TempFile("probe_good.png");
    ASSERT_NE(stbi_write_png(good.c_str(), 5, 3, 4, rgba, 5 * 4), 0);
    const Texture::Size size = Texture::Probe(good.string());
    // Width and height differ, so swapping them would be noticed.
    EXPECT_EQ(size.width, 5);
    EXPECT_EQ(size.height, 3);

    std::ifstream in(good, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* what;
        std::string bytes;  // the file as written
    };
    std::string flipped = whole;
    // One bit changes and the length stays the same, so the file's size alone cannot give the
    // damage away.
    flipped[whole.size() / 2] ^= 0x10;  // a byte inside the pixel data
    // A PNG's end chunk is 12 bytes: length, type and checksum of 4 each, with no data. Cutting
    // off exactly that many leaves everything before it whole.
    const Case cases[] = {
        {"not a picture", "not a picture"},
        {"cut off inside its pixels", whole.substr(0, whole.size() / 2)},
        {"cut off before its end chunk", whole.substr(0, whole.size() - 12)},
        {"a changed byte", flipped},
        {"empty", ""},
    };
    const auto bad = TempFile("probe_bad.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening for output empties the file first, so nothing of the previous case remains.
        std::ofstream(bad, std::ios::binary) << c.bytes;
        try {
            Texture::Probe(bad.string());
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Texture::Probe(TempFile("probe_missing.png").string()), std::runtime_error);
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}
