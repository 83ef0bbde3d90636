// Keeping the player's racer in sight and the ride felt: rivals between the camera and the player
// fade, the player's arrow shows only while racing, a landing squashes the rider.
#include "field/ride_feel.h"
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
        for (MeshRenderer* r : renderers) lowest = std::min(lowest, r->DrawnMaterial()->color.a * r->fade);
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

TEST_F(ReadabilityTest, ALandingSquashesTheRiderOnceAndItSpringsBack) {
    BootRace();
    StartRace();
    auto& feel = *Root().GetComponent<RideFeel>();
    Transform& rider = Part("Blue", "Rider").transform();
    Place("Blue", {Wheel().transform().Position().x, 4, 0});
    Wheel().SetVelocity({6, -2, 0});
    for (int i = 0; i < 90 && feel.Landings() == 0; ++i) Frames(1);
    ASSERT_EQ(feel.Landings(), 1) << "the drop lands once";
    Frames(1);
    EXPECT_LT(rider.LocalScale().y, 0.95f) << "squashed on the touch";
    RunFor(0.5f);
    EXPECT_EQ(feel.Landings(), 1) << "rolling on is no landing";
    EXPECT_FLOAT_EQ(rider.LocalScale().y, 1) << "back to shape";
}
