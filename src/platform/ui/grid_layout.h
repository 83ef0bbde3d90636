#pragma once
// Lays its children out in rows, left to right and top down, in sibling order.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class GridLayout : public Component {
public:
    // Settings
    Vector2 cellSize{200, 80};
    Vector2 spacing{10, 10};
    int columns = 1;

    void Arrange();

    void Start() override { Arrange(); }
    void LateUpdate() override { Arrange(); }
};
