// With nothing drawn there is nothing to capture, and no file appears.
#include <gtest/gtest.h>

#include "platform/services/null_screen_capture.h"
#include "support/temp_folder.h"

TEST(NullScreenCaptureTest, CapturesNothing) {
    TempFolder dir;
    NullScreenCapture capture;
    ScreenCapture& any = capture;
    EXPECT_FALSE(any.CapturePng((dir.Path() / "shot.png").string()));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "shot.png"));
}
