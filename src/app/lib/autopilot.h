#pragma once
// Plays like a decent player through the same Input a finger fills: taps the call-to-action
// and the win screen's continue button, holds the pointer and drags towards pads and
// diamonds ahead, keeps off the lane edges and away from holes.

class Autopilot {
public:
    // Called before every frame while the autopilot is on.
    void BeforeFrame();
    bool tapsContinue = true;  // the autoplay runner moves between levels itself

private:
    void Steer();
    void TapObject(const char* name);
    float ChooseTarget(float x, float z) const;

    int _tapRelease = 0;  // frames until the pending tap's release
    int _cooldown = 0;    // frames before the next tap may start
};
