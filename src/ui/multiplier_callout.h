#pragma once
// The big news of the win, popping in when the win screen is shown: for first place the
// label of the last brick the wheel lit ("x15!"), for other places the place ("2ND").
#include "platform/engine/component.h"

class Text;

class MultiplierCallout : public Component {
public:
    // Scene settings
    Ref<Text> Label;
    int FontSize = 200;
    Color WinColour{1, 0.82f, 0.25f, 1};

    void OnEnable() override;
    void Update() override;

private:
    void Size();
    float _elapsed = 0;
};
