/*
 * Holds the main colour in its own field and the other colour properties in a map, so each lookup
 * tests for MainColor first.
 */
#include "platform/render/material.h"

void Material::SetColor(const std::string& property, Color c) {
    if (property == MainColor)
        color = c;
    else
        _colors[property] = c;
}

Color Material::GetColor(const std::string& property) const {
    if (property == MainColor) return color;
    auto it = _colors.find(property);
    return it == _colors.end() ? Color(0, 0, 0, 0) : it->second;
}

bool Material::HasProperty(const std::string& property) const {
    return property == MainColor || _colors.count(property) > 0;
}
