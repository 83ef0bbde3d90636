#pragma once
// For runs with nothing drawn.
#include "platform/services/screen_capture.h"

class NullScreenCapture : public ScreenCapture {
public:
    bool CapturePng(const std::string&) override { return false; }
};
