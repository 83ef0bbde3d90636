#pragma once
// The big "x15!" of the win: the label of the last brick the wheel lit, popping in when the
// win screen is shown; nothing when no brick was reached.
#include "platform/engine/component.h"

class Text;

class MultiplierCallout : public Component {
public:
    // Scene settings
    Ref<Text> Label;
    int FontSize = 200;

    void OnEnable() override;
    void Update() override;

private:
    void Size();
    float _elapsed = 0;
};
