#pragma once
#include "platform/engine/component.h"

class Animator;
class Graphic;

// A cheer that shows while its animator plays "Shown", popping in and fading out.
class GreetingPopup : public Component {
public:
    GreetingPopup() { drawingOnly = true; }  // it only shows and fades its label

    // Scene settings
    Ref<Animator> Anim;
    Ref<Graphic> Label;

    // The shared state graph: "Hidden" until "Greet", then "Shown" for a moment.
    static std::shared_ptr<const class AnimatorController> Controller();

    void LateUpdate() override;
};
