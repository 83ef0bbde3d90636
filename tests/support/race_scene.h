/*
 * Builds the race scene from the fixture's fields and gives tests short ways to reach its racers.
 * SetUp only registers the scene; BuildRace runs when the bootstrap scene loads it during
 * BootRace, so fields changed later have no effect on the level. The usual order is fields,
 * BootRace, then StartRace if play must begin. Helpers look racers up by colour through their
 * "Wheel_" objects, and so work only once the scene is loaded.
 */
#pragma once
// A small race built in code and booted through the real bootstrap scene: the managers set,
// a flat static floor tagged as the track (top at y = 0), the player's racer, optional bots
// under a BotsManager, the brick wall and the camera rig. A test sets the fields below before
// BootRace(); `extras` adds its own track objects (pads, zones, obstacles) to the level.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/level_builder.h"
#include "content/managers_prefab.h"
#include "content/racer_prefab.h"
#include "core/managers_spawner.h"
#include "field/bots_manager.h"
#include "platform/engine/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/text.h"
#include "racer/debug_variables_so.h"
#include "racer/follow_wheel.h"
#include "racer/ground_layer.h"
#include "racer/player.h"
#include "racer/player_roll.h"
#include "support/game_fixture.h"
#include "track/brick_ending.h"
#include "track/brick_trigger.h"
#include "track/bricks_ending_manager.h"
#include "track/cam_focus.h"
#include "track/camera_manager.h"

// Calls back from the hooks of its object, so that a test can act or look inside a frame.
class StepProbe : public Component {
public:
    // A hook left empty is skipped, so a test sets only the ones it needs.
    std::function<void()> onFixed, onUpdate, onLate;
    void FixedUpdate() override {
        if (onFixed) onFixed();
    }
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLate) onLate();
    }
};

// Searches depth first and includes the root itself. With duplicate names the first match in child
// order wins, and null means that no object in the subtree has the name.
inline GameObject* FindChild(GameObject& root, const std::string& name) {
    if (root.name == name) return &root;
    for (Transform* c : root.transform().Children())
        if (GameObject* g = FindChild(c->gameObject(), name)) return g;
    return nullptr;
}

// A trigger box on its own object, tagged.
inline GameObject& TriggerZone(const std::string& name, const std::string& tag, Transform& parent, Vector3 position,
                               Vector3 size) {
    GameObject& g = GameObject::Create(name, &parent);
    g.tag = tag;
    g.transform().SetPosition(position);
    auto& b = g.AddComponent<BoxCollider>();
    b.isTrigger = true;
    b.size = size;
    return g;
}

inline const char* const BotColours[] = {"Red", "Orange", "Yellow", "Purple", "Green"};

class RaceTest : public GameTest {
protected:
    struct BotAt {
        std::string colour;
        Vector3 start;
    };

    // Read when the level scene is built.
    Vector3 playerStart{0, racer_settings::WheelRadius, 0};
    // Empty by default, so the player races alone unless a test lists bots or calls FullField.
    std::vector<BotAt> bots;
    bool floor = true;
    bool tutorial = false;
    int bricks = 8;
    Vector3 wallAt{60, 0, 0};
    float bootFrame = 1.0f / 60;  // 1/16 keeps the clock exact in binary
    std::function<void(Transform& level)> extras;

    void SetUp() override {
        GameTest::SetUp();
        // Gravity is a static value that outlives the engine reset; it is kept here so that
        // TearDown can undo what a test changes.
        _gravity = Physics::gravity;
        // Replaces the real scene list that GameTest::SetUp has just set, so it must come after
        // it. The bootstrap scene is index 0 and the race index 1. The second builder captures
        // this fixture, and reads its fields only when the scene is built.
        Engine::Get().SetSceneList(
            {{"Main", [] { GameObject::Create("Main").AddComponent<ManagersSpawner>().Managers = ManagersPrefab(); }},
             {"Race", [this] { BuildRace(); }}});
    }
    void TearDown() override {
        Physics::gravity = _gravity;
        Input::State() = InputState{};
        GameTest::TearDown();
    }

    // The five bots, each a little behind the player in its own lane.
    void FullField() {
        // The first four bots start 1.3 behind the player in side lanes. The fifth has lane 0, the
        // player's own when playerStart.z is 0, and so stands 2.6 behind: with the player at x =
        // 0, Red is at (-1.3, -3.4) in x and z, Green at (-2.6, 0).
        const float lanes[] = {-3.4f, -1.7f, 1.7f, 3.4f, 0};
        for (int i = 0; i < 5; ++i)
            bots.push_back({BotColours[i], {playerStart.x - (i == 4 ? 2.6f : 1.3f), racer_settings::WheelRadius, lanes[i]}});
    }

    // Boots the bootstrap scene, which loads the race; then sets clear tuning values.
    void BootRace() {
        // The frames give the bootstrap scene time to load the race. If the wheel is still absent,
        // the ASSERT returns from here before the tuning is set. The values are written after the
        // load, so a test that wants another value must set it after BootRace, or it is
        // overwritten.
        Engine::Get().Boot(0);
        Frames(3, bootFrame);
        ASSERT_NE(GameObject::Find("Wheel_Blue"), nullptr) << "the race scene did not load";
        DebugVariablesSO& t = Tuning();
        t.SetDEBUG_MaxSpeed(20);
        t.SetDEBUG_Boost(6);
        t.SetDEBUG_SlowDown(0.5f);
        t.SetDEBUG_StartForce(8);
        t.SetDEBUG_LandingMinSpeed(8);
        t.SetDEBUG_MaxSpeedBot(20);
        t.SetDEBUG_BoostBot(5);
        t.SetDEBUG_SlowDownBot(0.75f);
        t.SetDEBUG_StartForceBot(7);
        t.SetDEBUG_LandingMinSpeedBot(6);
        t.SetDEBUG_JumpForce(1.2f);
        t.SetDEBUG_LR(4);
        t.SetDEBUG_JumpForward(0.5f);
    }
    // Play begins; one frame lets every racer see it.
    static void StartRace() {
        // Needs a booted race, as Game() dereferences the manager's instance.
        Game().StartLevel();
        Frames(1);
    }

    static DebugVariablesSO& Tuning() { return *GameAssets::Get().Tuning(); }
    static Rigidbody& Wheel(const std::string& colour = "Blue") {
        GameObject* g = GameObject::Find("Wheel_" + colour);
        EXPECT_NE(g, nullptr) << "no wheel " << colour;
        return *g->GetComponent<Rigidbody>();
    }
    // The racer's root is the direct parent of its wheel; Racer and Roll read their components
    // from that root.
    static GameObject& Root(const std::string& colour = "Blue") { return Wheel(colour).transform().Parent()->gameObject(); }
    static Player& Racer(const std::string& colour = "Blue") { return *Root(colour).GetComponent<Player>(); }
    static PlayerRoll& Roll(const std::string& colour = "Blue") { return *Root(colour).GetComponent<PlayerRoll>(); }
    static GameObject& Part(const std::string& colour, const std::string& name) {
        // The search starts at this racer's root, since the racers share part names and a
        // scene-wide lookup could return another racer's part.
        GameObject* g = FindChild(Root(colour), name);
        EXPECT_NE(g, nullptr) << "no part " << name << " of " << colour;
        return *g;
    }
    template <class T>
    static T& PartComponent(const std::string& colour, const std::string& name) {
        return *Part(colour, name).GetComponent<T>();
    }
    // Puts a wheel somewhere at once (its body takes the pose at the next step).
    static void Place(const std::string& colour, Vector3 p) { Wheel(colour).transform().SetPosition(p); }

    // A probe object in the race scene.
    static StepProbe& Probe() { return GameObject::Create("Probe").AddComponent<StepProbe>(); }

private:
    // The order matters: the player's racer is built before the camera focus, which looks up its
    // wheel by name, and the extras come last, when the whole level stands.
    void BuildRace() {
        GameObject::Create("LevelManagers").AddComponent<ManagersSpawner>().Managers = ManagersPrefab();
        GameObject& level = GameObject::Create("Level");
        if (floor) {
            GameObject& g = GameObject::Create("Floor", &level.transform());
            g.tag = "MainGround";
            g.layer = GroundLayer;
            // The box is 1 high and centred at y = -0.5, which puts its top at 0. Along x it
            // reaches from 150 - 200 = -50 to 350, well behind the start and far past the wall at
            // 60.
            g.transform().SetPosition({150, -0.5f, 0});
            g.AddComponent<BoxCollider>().size = {400, 1, 20};
        }
        BuildRacer({"Blue", Color(0.2f, 0.4f, 1, 1), true, playerStart, Prefab{}}, &level.transform());
        GameObject& field = GameObject::Create("Bots", &level.transform());
        field.AddComponent<BotsManager>().Tutorial = tutorial;
        for (const BotAt& b : bots)
            BuildRacer({b.colour, Color(1, 0.3f, 0.2f, 1), false, b.start, Prefab{}}, &field.transform());

        GameObject& wall = GameObject::Create("BricksEnding", &level.transform());
        wall.transform().SetPosition(wallAt);
        auto& manager = wall.AddComponent<BricksEndingManager>();
        // Pixels are stored row by row, index y * 16 + x, and the colour depends on x alone:
        // column 4 is red 0.25, blue 0.75. With 257 rows, row 256, which the brick tests sample,
        // is the last one.
        std::vector<Color> pixels(static_cast<size_t>(16 * 257));
        for (int y = 0; y < 257; ++y)
            for (int x = 0; x < 16; ++x) pixels[static_cast<size_t>(y * 16 + x)] = Color(x / 16.0f, 0, 1 - x / 16.0f, 1);
        manager.Texture = std::make_shared<Texture>(16, 257, pixels);
        // Called for each brick, with the parent to hang it under. The slab is shared between the
        // ending and the trigger, so that both act on the one renderer whose colour the tests
        // read.
        manager.BrickPrefab = [](Transform* parent) -> GameObject& {
            GameObject& brick = GameObject::Create("Brick", parent);
            auto& ending = brick.AddComponent<BrickEnding>();
            auto& slab = brick.AddComponent<MeshRenderer>();
            slab.mesh = MeshBuilder::Box({3.6f, 3, 8});
            // A new material per call keeps the bricks from sharing one, so colouring one brick
            // cannot change its neighbours.
            slab.sharedMaterial = std::make_shared<Material>("Slab", Color(1, 1, 1, 1));
            ending.Box.push_back(slab);
            GameObject& label = GameObject::Create("Label", &brick.transform());
            ending.Value = label.AddComponent<Text>();
            auto& trigger = brick.AddComponent<BrickTrigger>();
            trigger.Cube = slab;
            trigger.Brick = ending;
            auto& box = brick.AddComponent<BoxCollider>();
            box.isTrigger = true;
            // Four wide, the spacing of the bricks, so neighbouring triggers meet without a gap
            // while the 3.6 wide slabs leave 0.4 between them. The centre at half the height makes
            // the trigger stand on the brick's origin, from y = 0 to 3.
            box.size = {4, 3, 8};
            box.center = {0, 1.5f, 0};
            return brick;
        };
        // A tutorial gets no bricks by count as well as by flag; a test of the flag alone has to
        // raise Amount again after the boot.
        manager.Amount = tutorial ? 0 : bricks;
        manager.Tutorial = tutorial;

        GameObject& focus = GameObject::Create("CamFocus", &level.transform());
        focus.AddComponent<CamFocus>();
        auto& follow = focus.AddComponent<FollowWheel>();
        // The lookup is dereferenced at once, so the player's wheel must exist by now. Follow is
        // then called by hand, before the camera and its rig are created.
        follow.Target = *GameObject::Find("Wheel_Blue");
        follow.Follow();
        GameObject& cam = GameObject::Create("Main Camera", &level.transform());
        cam.tag = "MainCamera";
        // The camera is placed relative to the start, 9.5 behind and 5.2 above, so a test that
        // moves playerStart keeps the same view of the racer.
        cam.transform().SetPosition(playerStart + Vector3(-9.5f, 5.2f, 0));
        cam.transform().SetLocalEulerAngles({17, 90, 0});
        auto& camera = cam.AddComponent<Camera>();
        camera.fieldOfView = 62;
        auto& rig = GameObject::Create("CameraRig", &level.transform()).AddComponent<CameraManager>();
        rig.CameraActor = camera;
        SetRaceFraming(rig);
        rig.ObstacleDefault = std::make_shared<Material>("Obstacle", Color(0.5f, 0.5f, 0.5f, 1));
        rig.ObstacleTransparent = std::make_shared<Material>("ObstacleSeeThrough", Color(0.5f, 0.5f, 0.5f, 0.3f));

        // Runs inside the scene build, so a test's callback can already find the racers, the wall
        // and the rig by name.
        if (extras) extras(level.transform());
    }

    Vector3 _gravity{0, 0, 0};
};
