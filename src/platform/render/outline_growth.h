#pragma once
// A glyph's outline: its coverage grown by a disc, the disc's rim antialiased. Each pixel
// takes the most that any covered pixel within the disc gives it, weighed by how far inside
// the disc that pixel lies.
#include <vector>

class OutlineGrowth {
public:
    // For an outline of this many pixels (0 gives the coverage back as it is).
    explicit OutlineGrowth(int outline);

    // `coverage` and `grown` are w*h bytes, rows one after another.
    void Grow(const unsigned char* coverage, int w, int h, unsigned char* grown) const;

private:
    struct Tap {
        int dx, dy;
        float weight;  // in (0, 1]
    };
    int _outline;
    std::vector<Tap> _taps;  // the disc's pixels that give anything
};
