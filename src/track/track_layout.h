#pragma once
// The shape of a level's track along +X, kept in the scene for whoever needs to read
// ahead (the autopilot, the progress of a race).
#include <vector>

#include "platform/engine/component.h"

class TrackLayout final : public Component {
public:
    struct Piece {
        float x0, x1;  // along the track
        float y0, y1;  // surface height at both ends (a kicker's y1 is its lip)
        bool gap = false;
        bool cloud = false;
        bool kicker = false;
        bool hole = false;  // a hole across part of the width: [holeZ0, holeZ1]
        float holeZ0 = 0, holeZ1 = 0;
        // Solid ground of its own width (a bridge): its half-width and lateral centre; 0 keeps the track's.
        float halfWidth = 0, center = 0;
        // A gap's cloud over part of the width only: [cloudZ0, cloudZ1] (both 0: all of it).
        float cloudZ0 = 0, cloudZ1 = 0;
    };

    // Scene settings
    std::vector<Piece> pieces;
    float halfWidth = 5.5f;
    float startX = 0;
    float goalX = 0;
    float endX = 0;

    // The surface height under x, and whether there is any surface there.
    bool SurfaceAt(float x, float& y) const;
    const Piece* PieceAt(float x) const;
};
