#pragma once
#include "platform/engine/component.h"

class BoostSO;

// An invisible boost pad.
class Boost final : public Component {
public:
    // Scene settings
    Ref<BoostSO> SOBoost;

    void Start() override;
};
