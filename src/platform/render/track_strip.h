#pragma once
// Extrudes a track strip along a polyline of cross-sections: the top surface (with optional
// coloured edge stripes) and the side faces reaching `thickness` below it.
#include <string>
#include <vector>

#include "platform/render/mesh_builder.h"

class TrackStrip {
public:
    struct Section {
        Vector3 center{0, 0, 0};
        // Lateral direction towards the strip's right; zero derives it from the path and `up`
        // (facing +X with +Y up, the right is -Z).
        Vector3 right{0, 0, 0};
        Vector3 up{0, 1, 0};
        float halfWidth = 2;
    };

    // Settings
    std::vector<Section> sections;
    float thickness = 0.5f;
    float edgeWidth = 0;  // width of each border stripe, inside halfWidth
    Color surfaceColor{1, 1, 1, 1};
    Color edgeColor{1, 1, 1, 1};
    Color sideColor{0.8f, 0.8f, 0.8f, 1};
    bool endCaps = true;
    bool bottom = false;

    // Sections through each point with the same width, right derived from the path.
    static TrackStrip Along(const std::vector<Vector3>& points, float halfWidth);

    // Throws std::invalid_argument for fewer than two sections or a degenerate one.
    void AddTo(MeshBuilder& builder) const;
    MeshPtr Build(std::string name = "TrackStrip") const;

    // The lateral unit direction used for section i.
    Vector3 RightAt(size_t i) const;
};
