#pragma once
// How a surface is shaded: a main colour, named colour properties and the blend rule.
// A value type: copying makes an independent material (renderer instances are copies).
#include <map>
#include <memory>
#include <string>

#include "platform/engine/math.h"

class Texture;

class Material {
public:
    static constexpr const char* MainColor = "_Color";
    static constexpr const char* EmissionColor = "_EmissionColor";

    std::string name = "Material";
    Color color{1, 1, 1, 1};
    // Blended even when opaque in colour; alpha < 1 blends anyway.
    bool transparent = false;
    // Ignores the light (sky, glow effects).
    bool unlit = false;
    std::shared_ptr<const Texture> mainTexture;

    Material() = default;
    explicit Material(std::string name_, Color color_ = Color(1, 1, 1, 1)) : name(std::move(name_)), color(color_) {}

    // "_Color" is the main colour; "_EmissionColor" exists on every material (black).
    void SetColor(const std::string& property, Color c);
    // The property's colour, or transparent black for one the material does not have.
    Color GetColor(const std::string& property) const;
    bool HasProperty(const std::string& property) const;
    const std::map<std::string, Color>& ColorProperties() const { return _colors; }

    bool IsBlended() const { return transparent || color.a < 1.0f; }

private:
    std::map<std::string, Color> _colors{{EmissionColor, Color(0, 0, 0, 1)}};
};

using MaterialPtr = std::shared_ptr<Material>;
