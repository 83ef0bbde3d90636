#pragma once
// The ghost rider of a race level: a see-through wheel and rider in the player's colour,
// with no collider and no body, moved along the kept run.
class Transform;
class GameObject;

void BuildGhost(Transform& parent, GameObject& playerWheel);
// The settings panel's switch for ghosts, centred in the panel.
void BuildGhostSwitch(Transform& panel);
