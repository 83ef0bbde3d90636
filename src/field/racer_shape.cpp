/*
 * Looks the colour up by exact, case-sensitive match, so "red" falls through to the circle. The
 * result is a string literal, valid for the whole run and not to be freed.
 */
#include "field/racer_shape.h"

#include <utility>

const char* RacerShape(const std::string& colour) {
    static const std::pair<const char*, const char*> shapes[] = {{"Blue", "shape_circle"},   {"Red", "shape_triangle"},
                                                                 {"Orange", "shape_square"}, {"Yellow", "shape_diamond"},
                                                                 {"Purple", "shape_star"},   {"Green", "shape_hexagon"}};
    for (auto& [c, shape] : shapes)
        if (colour == c) return shape;
    return "shape_circle";
}
