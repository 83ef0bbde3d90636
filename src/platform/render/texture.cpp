/*
 * Turns pictures into bottom-up RGBA bytes, samples and edits them, and checks PNG files without
 * decoding. Load reads a file and hands it to Decode, which lets stb_image expand it to four
 * channels and then flips the rows; the public constructor converts float colours instead.
 * Sampling goes through GetPixel, where Wrap folds coordinates into range, while Probe only walks
 * a file's chunks.
 */
#include "platform/render/texture.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/engine/read_file.h"

namespace {
// Rounds to nearest: 0.5 gives 127.5 and so 128, where a plain cast would cut it to 127.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Math::Clamp01(v) * 255.0f)); }

// PNG stores the highest byte first; shifting gives the same result on any host. Needs four
// readable bytes at p.
std::uint32_t BigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The checksum PNG chunks carry (CRC-32, reflected, polynomial 0xEDB88320).
std::uint32_t Crc32(const std::uint8_t* p, size_t n) {
    // Built once, on first use. Entry i holds byte i taken through all eight bit steps, so the
    // loop below can go a byte at a time.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
}  // namespace

Texture::Size Texture::Probe(const std::string& path) {
    const auto read = ReadFileBytes(path);
    if (!read) throw std::runtime_error("texture '" + path + "': cannot open the file");
    const std::vector<std::uint8_t>& b = *read;
    const auto bad = [&](const std::string& what) { return std::runtime_error("texture '" + path + "': " + what); };
    static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || !std::equal(Signature, Signature + 8, b.begin())) throw bad("not a PNG file");
    Size size{0, 0};
    bool header = false;
    for (size_t at = 8;;) {
        // Besides its data a chunk takes 12 bytes: length, type and checksum. The length test
        // below bounds each advance, so `at` never passes the end and this unsigned subtraction
        // cannot wrap.
        if (b.size() - at < 12) throw bad("cut off before its end chunk");
        const std::uint32_t length = BigEndian(&b[at]);
        if (length > b.size() - at - 12) throw bad("cut off inside a chunk");
        const std::uint8_t* type = &b[at + 4];
        // The checksum covers type and data but not the length field, hence length + 4 bytes from
        // `type`; it is stored right after the data.
        if (BigEndian(type + 4 + length) != Crc32(type, length + 4)) throw bad("a chunk's checksum is wrong");
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (!header) {
            if (name != "IHDR" || length != 13) throw bad("no header chunk first");
            size = {static_cast<int>(BigEndian(type + 4)), static_cast<int>(BigEndian(type + 8))};
            // A stored size of 0x80000000 or more turns negative in the cast, so it is refused
            // along with zero.
            if (size.width <= 0 || size.height <= 0) throw bad("no pixels");
            header = true;
        }
        // The one normal way out: without an end chunk the walk runs into the size test above and
        // throws.
        if (name == "IEND") return size;
        at += 12 + length;
    }
}

Texture::Texture(Raw, int width, int height, std::vector<std::uint8_t> rgba)
    : _width(width), _height(height), _rgba(std::move(rgba)) {}

Texture::Texture(int width, int height, const std::vector<Color>& pixels) : _width(width), _height(height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("texture size " + std::to_string(width) + "x" + std::to_string(height));
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        throw std::invalid_argument("texture of " + std::to_string(width) + "x" + std::to_string(height) + " given " +
                                    std::to_string(pixels.size()) + " pixels");
    _rgba.reserve(pixels.size() * 4);
    for (const Color& c : pixels) _rgba.insert(_rgba.end(), {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes) throw std::runtime_error("texture '" + path + "': cannot open the file");
    return Decode(*bytes, path);
}

std::shared_ptr<Texture> Texture::Decode(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (bytes.empty()) throw std::runtime_error("texture '" + name + "': empty file");
    int w = 0, h = 0, channels = 0;
    // STBI_rgb_alpha makes the output four bytes a pixel whatever the file holds; `channels` only
    // receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, STBI_rgb_alpha);
    if (!data) throw std::runtime_error("texture '" + name + "': " + stbi_failure_reason());
    // The file lists rows from the top; we keep them from the bottom.
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<std::uint8_t> rgba(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(data + static_cast<size_t>(h - 1 - y) * row, row, rgba.begin() + static_cast<long>(y * row));
    stbi_image_free(data);
    // make_shared cannot reach the private constructor, hence the plain new.
    auto t = std::shared_ptr<Texture>(new Texture(Raw{}, w, h, std::move(rgba)));
    t->name = name;
    return t;
}

int Texture::Wrap(int i, int size) const {
    if (wrapMode == WrapMode::Clamp) return std::clamp(i, 0, size - 1);
    // % keeps the sign of i: for size 4, -1 gives -1, which is moved up to 3.
    const int m = i % size;
    return m < 0 ? m + size : m;
}

Color Texture::GetPixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(Wrap(y, _height)) * static_cast<size_t>(_width) +
                      static_cast<size_t>(Wrap(x, _width))) *
                     4;
    return Color(_rgba[i] / 255.0f, _rgba[i + 1] / 255.0f, _rgba[i + 2] / 255.0f, _rgba[i + 3] / 255.0f);
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    _rgba[i] = ToByte(c.r);
    _rgba[i + 1] = ToByte(c.g);
    _rgba[i + 2] = ToByte(c.b);
    _rgba[i + 3] = ToByte(c.a);
}

Color Texture::GetPixelBilinear(float u, float v) const {
    // Pixel centres sit at (i + 0.5) / size.
    const float x = u * static_cast<float>(_width) - 0.5f, y = v * static_cast<float>(_height) - 0.5f;
    // floor, not a cast, so negatives go down: u = 0 gives x = -0.5, x0 = -1 and tx = 0.5, which
    // under Repeat blends the last column with the first.
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    // Point takes the pixel that contains u, without the half-pixel shift: width 4 and u = 0.3
    // give 1.2, so pixel 1. At u = 1 the index is 4, which wraps to 0 or clamps to 3.
    if (filterMode == FilterMode::Point)
        return GetPixel(static_cast<int>(std::floor(u * static_cast<float>(_width))),
                        static_cast<int>(std::floor(v * static_cast<float>(_height))));
    const float tx = x - fx0, ty = y - fy0;
    auto mix = [](Color a, Color b, float t) {
        return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
    };
    // Blends along x in both rows, then between the rows by ty.
    return mix(mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx), mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx), ty);
}
