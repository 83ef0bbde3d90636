#pragma once
// Writes what is on screen to a PNG file.
#include <string>

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // False when nothing could be captured or written.
    virtual bool CapturePng(const std::string& path) = 0;
};
