// Keeping the player's racer in sight: rivals between the camera and the player fade, and
// the player's arrow shows only while racing.
#include "field/rival_fade.h"
#include "platform/render/mesh_renderer.h"
#include "support/race_scene.h"

class ReadabilityTest : public RaceTest {
protected:
    // The most see-through part of a racer.
    static float RivalAlpha(const std::string& colour) {
        std::vector<MeshRenderer*> renderers;
        Root(colour).GetComponentsInChildren(renderers, true);
        float lowest = 1;
        for (MeshRenderer* r : renderers) lowest = std::min(lowest, r->DrawnMaterial()->color.a);
        return lowest;
    }
};

TEST_F(ReadabilityTest, ARivalBetweenTheCameraAndThePlayerFadesAndComesBackOnceClear) {
    FullField();
    BootRace();
    Frames(2);
    const Vector3 player = Wheel().transform().Position();
    // Red right behind the player in its lane, the others well to the sides.
    Place("Red", {player.x - 1.5f, player.y, player.z});
    const float side[] = {-6, -4, 4, 6};
    int i = 0;
    for (const char* c : {"Orange", "Yellow", "Purple", "Green"}) Place(c, {player.x - 1.5f, player.y, side[i++]});
    RunFor(0.6f);
    EXPECT_LT(RivalAlpha("Red"), 0.4f) << "in the way";
    for (const char* c : {"Orange", "Yellow", "Purple", "Green"}) EXPECT_EQ(RivalAlpha(c), 1.0f) << c << " is to the side";
    Place("Red", {player.x + 6, player.y, player.z - 3});  // ahead: the player hides it, not the other way
    RunFor(0.6f);
    EXPECT_EQ(RivalAlpha("Red"), 1.0f);
}

TEST_F(ReadabilityTest, ThePlayersArrowShowsOnlyWhileRacing) {
    FullField();
    BootRace();
    GameObject& marker = Part("Blue", "PlayerMarker");
    EXPECT_FALSE(marker.ActiveSelf()) << "before the start";
    StartRace();
    Frames(2);
    EXPECT_TRUE(marker.ActiveSelf());
    Racer().SetGoal();
    Frames(1);
    EXPECT_FALSE(marker.ActiveSelf()) << "at the goal the name tags take over";
}
