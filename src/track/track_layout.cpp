/*
 * Finds the piece under x and interpolates its surface height between both ends.
 */
#include "track/track_layout.h"

const TrackLayout::Piece* TrackLayout::PieceAt(float x) const {
    for (const Piece& p : pieces)
        if (x >= p.x0 && x < p.x1) return &p;
    return nullptr;
}

bool TrackLayout::SurfaceAt(float x, float& y) const {
    const Piece* p = PieceAt(x);
    if (!p || p->gap) return false;
    const float t = p->x1 > p->x0 ? (x - p->x0) / (p->x1 - p->x0) : 0;
    y = p->y0 + (p->y1 - p->y0) * t;
    return true;
}
