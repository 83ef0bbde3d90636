#pragma once
// A picture in memory: RGBA, 8 bits a channel, rows stored from the bottom edge up (as the GPU
// takes them). PNG files load through stb_image.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"

class Texture {
public:
    enum class WrapMode { Repeat, Clamp };
    enum class FilterMode { Point, Bilinear };

    // Settings
    std::string name;
    WrapMode wrapMode = WrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

    // `pixels` row by row from the bottom edge, width*height of them.
    Texture(int width, int height, const std::vector<Color>& pixels);
    // Throws std::runtime_error naming the file and what was wrong.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // A PNG file's size, checked whole without decoding its pixels: the signature, the header
    // first, every chunk there with its checksum right, the end chunk last. Throws
    // std::runtime_error naming the file and what was wrong.
    struct Size {
        int width, height;
    };
    static Size Probe(const std::string& path);
    // Decodes a PNG (or any stb_image format) held in memory; `name` is used in errors.
    static std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& bytes, const std::string& name);

    int Width() const { return _width; }
    int Height() const { return _height; }

    // y counts from the bottom edge; coordinates outside the picture follow wrapMode.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);  // outside the picture: ignored
    // u, v in [0, 1] from the bottom-left corner, filtered by filterMode, wrapped by wrapMode.
    Color GetPixelBilinear(float u, float v) const;
    // RGBA bytes, rows from the bottom edge up.
    const std::vector<std::uint8_t>& Rgba8() const { return _rgba; }

private:
    struct Raw {};
    Texture(Raw, int width, int height, std::vector<std::uint8_t> rgba);
    int Wrap(int i, int size) const;

    int _width, _height;
    std::vector<std::uint8_t> _rgba;
};

using TexturePtr = std::shared_ptr<const Texture>;
