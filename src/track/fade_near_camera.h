#pragma once
// Scenery that would fill the screen as the camera passes through or close by it fades out
// there and back in behind, so nothing solid ever crosses the camera's path. Optionally it also
// fades in from far away (clouds), so it never pops into view. It sets the renderers' drawing
// fade only: their materials stay as the rules left them.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class Mesh;
class MeshRenderer;

class FadeNearCamera : public Component {
public:
    FadeNearCamera() { drawingOnly = true; }  // it only fades what is drawn
    // Scene settings
    float Near = 1.5f;  // distance from the camera to the object's box where it is gone
    float Far = 7;      // where it starts to fade
    // Fading in from far away: gone beyond DistantGone, whole within DistantWhole; a
    // DistantGone of 0 keeps it whole however far it is.
    float DistantWhole = 0;
    float DistantGone = 0;

    // State
    float Alpha() const { return _alpha; }  // the fade given to its renderers

    void LateUpdate() override;

private:
    float _alpha = 1;
    std::vector<MeshRenderer*> _renderers;
    bool _collected = false;
    // Each renderer's mesh box, found once for the mesh it shows (meshes are shared and fixed;
    // the box holds its mesh, so another one can never take its place unseen).
    struct Box {
        std::shared_ptr<const Mesh> mesh;
        Vector3 lo{0, 0, 0}, hi{0, 0, 0};
    };
    std::vector<Box> _boxes;
};
