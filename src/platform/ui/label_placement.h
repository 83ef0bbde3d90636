#pragma once
// How a label in the world (Text and Image children with no canvas above them) shares the
// screen with the others. Put on the object that holds the label's rows; labels without one
// stand on their point whatever else is there.
#include "platform/engine/component.h"

class LabelPlacement final : public Component {
public:
    enum class Crowding {
        MoveAside,  // shifted up (or down) clear of labels placed before it
        Hide,       // left out where it would cover a label placed before it
    };

    // Scene settings
    Crowding crowding = Crowding::MoveAside;
    bool keepOnScreen = true;  // pulled inside the screen's edges
    int priority = 0;          // higher ones are placed first and keep their point
};
