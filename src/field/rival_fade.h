#pragma once
// Rivals that come between the camera and the player's rider turn see-through, so the
// player's racer is never hidden; they fade back once clear.
#include <vector>

#include "platform/engine/component.h"

class MeshRenderer;
class Player;

class RivalFade : public Component {
public:
    RivalFade() { drawingOnly = true; }  // it only fades what is drawn
    // Scene settings
    Ref<Player> Racer;
    float FadedAlpha = 0.28f;
    float FadeSpeed = 8;  // per second, towards the target
    // A racer's size on screen, in world units around its wheel: half width, half height.
    float HalfWidth = 0.7f, HalfHeight = 1.2f;

    // State
    float AlphaOf(size_t rival) const { return rival < _rivals.size() ? _rivals[rival].alpha : 1.0f; }

    void LateUpdate() override;

private:
    struct Rival {
        GameObject* root;
        std::vector<MeshRenderer*> renderers;
        float alpha = 1;
    };
    void Collect();
    bool _collected = false;
    std::vector<Rival> _rivals;
};
