#pragma once
#include <vector>

#include "platform/engine/game_object.h"

class PlayerRoad;
// Plays like a decent player through the same Input a finger fills: taps the call-to-action
// and the win screen's continue button, holds the pointer and drags towards pads and
// diamonds ahead, keeps off the lane edges and away from holes.

class Autopilot {
public:
    // Called before every frame while the autopilot is on.
    void BeforeFrame();
    bool tapsContinue = true;  // the autoplay runner moves between levels itself
    bool steers = true;        // false: a player who only taps the buttons and never steers
    // Presses the pointer at the centre of a shown interface object (the release is the
    // caller's, a frame later); false when there is no such object.
    static bool PressAt(const char* name);

private:
    struct Sighting {
        Ref<GameObject> object;
        float worth;
        float x = 0;           // where it was along the track when last sorted
        unsigned version = 0;  // its transform's version then
    };
    void Steer();
    void Survey();
    void SortSightings();
    void TapObject(const char* name);
    float ChooseTarget(float x, float z) const;

    // What the level holds, looked up once per scene.
    const void* _surveyed = nullptr;
    std::vector<Sighting> _sightings;
    // The sightings by x (ties by their place in _sightings), those with no x left out: a
    // frame looks only at the stretch ahead of the wheel. Sorted again whenever one moved.
    std::vector<int> _byX;
    mutable std::vector<int> _ahead;  // the stretch ahead, in the sightings' own order
    Ref<GameObject> _level;
    Ref<GameObject> _wheel;
    Ref<PlayerRoad> _road;
    int _tapRelease = 0;  // frames until the pending tap's release
    int _cooldown = 0;    // frames before the next tap may start
};
