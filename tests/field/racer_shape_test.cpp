// Every racer of a field has its own shape, and every shape is one the interface can draw.
#include "field/racer_shape.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/render/gl_shape_painter.h"

TEST(RacerShapeTest, TheSixRacersHaveSixDrawableShapes) {
    std::set<std::string> seen;
    for (const char* colour : {"Blue", "Red", "Orange", "Yellow", "Purple", "Green"}) {
        const std::string shape = RacerShape(colour);
        EXPECT_TRUE(GlShapePainter::Knows(shape)) << colour << ": " << shape;
        seen.insert(shape);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(std::string(RacerShape("Blue")), "shape_circle");
    EXPECT_FALSE(GlShapePainter::Knows("shape_moon"));
}
