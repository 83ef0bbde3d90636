#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class MeshRenderer;
class Text;

// One brick of the wall: coloured from the picture, labelled with its multiplier.
class BrickEnding : public Component {
public:
    // Scene settings
    std::vector<Ref<MeshRenderer>> Box;
    Ref<Text> Value;
    int Score = 0;

    void Setup(int index, Color col);
};
