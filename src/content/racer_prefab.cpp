#include "content/racer_prefab.h"

#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "content/game_assets.h"
#include "content/palette.h"
#include "core/tags.h"
#include "field/player_animation.h"
#include "field/player_diamond_anim.h"
#include "field/player_marker.h"
#include "field/popup.h"
#include "field/ride_feel.h"
#include "field/rival_fade.h"
#include "field/wheel_animation.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/label_placement.h"
#include "platform/ui/text.h"
#include "racer/bot_input.h"
#include "racer/detector_master.h"
#include "racer/follow_wheel.h"
#include "racer/ground_detector.h"
#include "racer/player.h"
#include "racer/player_input.h"
#include "racer/player_road.h"
#include "racer/player_roll.h"
#include "racer/player_trigger.h"
#include "field/racer_shape.h"
#include "racer/prevent_falling.h"
#include "racer/rolling_sound.h"
#include "racer/racer_layers.h"
#include "racer/small_detector.h"
#include "racer/stick_ground_manager.h"
#include "racer/wheel_detector.h"

using namespace racer_settings;

namespace {
MeshRenderer& Show(GameObject& g, MeshPtr mesh, Color c) {
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.sharedMaterial = std::make_shared<Material>(g.name, c);
    return r;
}

GameObject& Child(const std::string& name, GameObject& parent, Vector3 local = {0, 0, 0}) {
    GameObject& g = GameObject::Create(name, &parent.transform());
    g.transform().SetLocalPosition(local);
    return g;
}

// A sphere that shades round (heads, helmets).
MeshPtr RoundSphere(const char* name, float radius, int segments, int rings) {
    MeshBuilder mb;
    mb.SetRound(true);
    mb.AddSphere({0, 0, 0}, radius, segments, rings);
    return mb.Build(std::string(name) + "Mesh");
}

SphereCollider& TriggerSphere(GameObject& g, float radius) {
    auto& s = g.AddComponent<SphereCollider>();
    s.isTrigger = true;
    s.radius = radius;
    return s;
}

enum class Seen { Only, AndUsed };

// An object that rides along with the wheel. One that is only seen (a name tag, a flame)
// stays put in a run that draws nothing.
GameObject& Follower(const std::string& name, GameObject& root, GameObject& wheel, Vector3 offset,
                     Seen seen = Seen::AndUsed) {
    GameObject& g = Child(name, root);
    auto& f = g.AddComponent<FollowWheel>();
    f.drawingOnly = seen == Seen::Only;
    f.Target = wheel;
    f.Offset = offset;
    g.transform().SetPosition(wheel.transform().Position() + offset);
    return g;
}

std::shared_ptr<const AnimatorController> RiderController() {
    static const auto controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Idle", 2.0f);
        c->AddState("Walk", 0.9f, true, "Speed");
        c->AddState("Run", 0.5f, true, "Speed");
        c->AddState("Spin", 0.6f, true);
        for (const char* s : {"Walk", "Run", "Spin"})
            c->AddTransition(AnimatorController::AnyState, s, {AnimatorController::Condition::Trigger(s)});
        c->Validate();
        return c;
    }();
    return controller;
}

// Probes around the bottom of the wheel, by angle from straight down (positive ahead). On
// flat ground only the bottom probe reaches the surface; a downslope of more than a few
// degrees also meets the rear probe, which comes first (probes report in creation order), and
// an upslope the front one. So landing on a downslope is good, flat or tail-first is bad.
struct Probe {
    const char* name;
    float degrees;
    int index;
};
constexpr Probe Probes[] = {{"ProbeRear", -30, 1}, {"ProbeBottom", 0, -1}, {"ProbeFront", 30, -1}};
constexpr float ProbeRadius = 0.08f;
constexpr float ProbeReach = WheelRadius - 0.02f;  // with the radius: 0.06 past the wheel straight down

void BuildRider(GameObject& root, GameObject& wheel, const RacerSpec& racer, PlayerRoll& roll, Rigidbody& body,
                Ref<PlayerAnimation>& animOut, Ref<PlayerDiamondAnim>& pulseOut) {
    GameObject& rider = Child("Rider", root);
    auto& anim = rider.AddComponent<Animator>();
    anim.controller = RiderController();
    anim.drawingOnly = true;  // nothing reads the rider's state back
    auto& pa = rider.AddComponent<PlayerAnimation>();
    pa.Anim = anim;
    pa.Wheel = body;
    pa.Roll = roll;
    rider.transform().SetPosition(wheel.transform().Position());

    GameObject& rotator = Child("Rotator", rider);
    pa.Rotator = rotator;
    GameObject& figure = Child("Figure", rotator, {0, WheelRadius + 0.05f, 0});
    auto& pulse = figure.AddComponent<PlayerDiamondAnim>();
    pulse.Increment = 0.25f;
    Show(Child("Legs", figure, {0, 0.25f, 0}), MeshBuilder::Box({0.22f, 0.5f, 0.34f}), palette::Ink);
    Show(Child("Body", figure, {0, 0.72f, 0}), MeshBuilder::Box({0.34f, 0.5f, 0.46f}), racer.tint);
    static const MeshPtr head = RoundSphere("Head", 0.2f, 10, 6), helmet = RoundSphere("Helmet", 0.215f, 10, 4);
    Show(Child("Head", figure, {0, 1.15f, 0}), head, Color::FromHex(0xFFD9B8));
    Show(Child("Helmet", figure, {0, 1.22f, 0}), helmet, racer.tint);
    animOut = pa;
    pulseOut = pulse;

    GameObject& fork = Child("Fork", root);
    fork.AddComponent<WheelAnimation>().Wheel = body;
    Show(Child("ForkArm", fork, {0, 0.2f, 0}), MeshBuilder::Box({0.12f, 0.55f, 0.9f}), Color(0.2f, 0.22f, 0.3f, 1));
}

// The racer's shape right after its name: the name's row shows it at its end.
void ShapeBadge(GameObject& tag, const RacerSpec& racer) {
    auto& shape = Child("Shape", tag).AddComponent<Image>();
    shape.sprite.path = RacerShape(racer.colour);
    shape.color = racer.tint;
    shape.raycastTarget = false;
}

// The tyre with a tread of lugs around it, darker than the tyre, so the wheel is seen to roll
// even from straight behind; one mesh shared by every racer.
MeshPtr WheelMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder mb;
        mb.SetColor(palette::White);
        mb.SetRound(true);  // the tyre's side shades round; its faces and the lugs keep their edges
        mb.AddCylinder({0, 0, 0}, WheelRadius - 0.03f, 0.34f, 16);
        mb.SetRound(false);
        // Few lugs and wide ones: every vertex is paid for on a software renderer.
        const MeshPtr lug = MeshBuilder::Box({0.09f, 0.38f, 0.2f});
        constexpr int Lugs = 8;
        for (int i = 0; i < Lugs; ++i) {
            const float a = static_cast<float>(i) * 360.0f / Lugs;
            Matrix4 m = glm::rotate(Matrix4(1), a * Math::Deg2Rad, Vector3(0, 1, 0));
            m = glm::translate(m, Vector3(WheelRadius - 0.035f, 0, 0));
            mb.SetColor(i % 2 ? Color(0.42f, 0.42f, 0.46f, 1) : Color(0.55f, 0.55f, 0.6f, 1));
            mb.Append(*lug, m);
        }
        return mb.Build("Wheel");
    }();
    return mesh;
}

void BuildNameTag(GameObject& tag, const RacerSpec& racer) {
    // Tags move aside rather than pile up, stay on screen, and the player's keeps its place.
    tag.AddComponent<LabelPlacement>().priority = racer.isPlayer ? 1 : 0;
    auto text = [&](const std::string& name, const std::string& value, int size) -> Text& {
        auto& t = Child(name, tag).AddComponent<Text>();
        t.text = value;
        t.fontSize = size;
        t.bold = true;
        t.color = racer.tint;
        t.effect = TextEffect::Outline;
        t.raycastTarget = false;
        return t;
    };
    Text& ranking = text("Ranking", "", 64);
    ranking.gameObject().SetActive(false);
    if (racer.isPlayer) {
        auto& popup = tag.AddComponent<PlayerPopup>();
        popup.Col = racer.tint;
        popup.Ranking = ranking;
        popup.PlayerName = text("PlayerName", "YOU", 44);
        ShapeBadge(tag, racer);
        return;
    }
    auto& popup = tag.AddComponent<BotPopup>();
    popup.Col = racer.tint;
    popup.Ranking = ranking;
    popup.BotName = text("BotName", "", 40);
    ShapeBadge(tag, racer);
    auto image = [&](const std::string& name) -> Image& {
        auto& i = Child(name, tag).AddComponent<Image>();
        i.raycastTarget = false;
        return i;
    };
    popup.Arrow = image("Arrow");
    popup.Arrow->sprite.path = "arrow";
    popup.Flag = image("Flag");
    for (int i = 1; i <= 12; ++i) popup.Flags.push_back(Sprite{"flag_" + std::to_string(i), {3, 2}});
}
}  // namespace

GameObject& BuildRacer(const RacerSpec& racer, Transform* parent) {
    const Ref<DebugVariablesSO> tuning = GameAssets::Get().Tuning();
    GameObject& root = GameObject::Create((racer.isPlayer ? "Player_" : "Bot_") + racer.colour, parent);
    root.transform().SetPosition({racer.start.x, 0, racer.start.z});

    // The wheel: its local up is the axle, turned to -Z so a positive torque rolls it down +X.
    IgnoreRacerLayers();
    GameObject& wheel = GameObject::Create("Wheel_" + racer.colour, &root.transform());
    if (racer.isPlayer) wheel.tag = tags::MainPlayerWheel;
    wheel.layer = WheelLayer;
    wheel.transform().SetPosition(racer.start);
    wheel.transform().SetLocalEulerAngles({-90, 0, 0});
    auto& body = wheel.AddComponent<Rigidbody>();
    body.mass = WheelMass;
    body.angularDrag = 0.05f;
    body.drag = 0.02f;
    body.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY;
    body.SetKinematic(true);  // held at the start until play begins
    // A sphere touches the track the way a wheel would without hopping on mesh edges.
    auto& shape = wheel.AddComponent<SphereCollider>();
    shape.radius = WheelRadius;
    shape.material = PhysicMaterial{.friction = WheelFriction};
    Show(wheel, WheelMesh(), racer.tint);
    Show(Child("Hub", wheel), MeshBuilder::Cylinder(WheelRadius * 0.45f, 0.4f, 10), palette::White);
    if (racer.isPlayer) wheel.AddComponent<WheelDetector>();

    auto& player = root.AddComponent<Player>();
    player.SODebugVariables = tuning;
    player.IsPlayer = racer.isPlayer;
    player.Wheel = body;
    player.FullFrictionMaterial = PhysicMaterial{1, 0, PhysicMaterialCombine::Maximum, PhysicMaterialCombine::Minimum};

    GameObject& flames = Follower("Flames", root, wheel, {-0.5f, 0.1f, 0}, Seen::Only);
    auto& fire = flames.AddComponent<ParticleSystem>();
    fire.looping = true;
    fire.startColor = Color::FromHex(0xFF8A2A);
    fire.emissionRate = 60;
    flames.SetActive(false);

    auto& roll = root.AddComponent<PlayerRoll>();
    roll.SODebugVariables = tuning;
    roll.Wheel = body;
    roll.StartTorque = StartTorque;
    roll.MinTorque = MinTorque;
    roll.MaxVelocity = MaxVelocity;
    roll.FlameFX = flames;
    player.PlayerRollComponent = roll;

    auto& road = root.AddComponent<PlayerRoad>();
    road.PlayerObject = player;
    road.DebugSO = tuning;
    road.Wheel = body;
    if (racer.isPlayer) {
        root.AddComponent<PlayerInput>().PlayerObject = player;
    } else {
        auto& bot = root.AddComponent<BotInput>();
        bot.PlayerObject = player;
        bot.Wheel = body;
    }

    Ref<PlayerAnimation> anim;
    Ref<PlayerDiamondAnim> pulse;
    BuildRider(root, wheel, racer, roll, body, anim, pulse);

    // The racer's trigger volume: what track objects and other racers meet.
    GameObject& volume = Follower("RacerTrigger", root, wheel, {0, 0, 0});
    volume.tag = tags::Player;
    volume.layer = RacerVolumeLayer;
    TriggerSphere(volume, WheelRadius + 0.15f);
    auto& trigger = volume.AddComponent<PlayerTrigger>();
    trigger.PlayerObject = player;
    trigger.PlayerRoll = roll;
    trigger.PlayerAnim = anim;
    trigger.DiamondAnim = pulse;
    trigger.DiamondPrefabFX = racer.diamondFX;

    GameObject& hub = Follower("Detectors", root, wheel, {0, 0, 0});
    auto& master = hub.AddComponent<DetectorMaster>();
    master.SODebugVariables = tuning;
    master.Roll = roll;
    master.MinAirTime = MinAirTime;
    master.MinAirTimeJump = MinAirTimeJump;
    master.PlayerObject = player;
    for (const Probe& p : Probes) {
        const float a = p.degrees * Math::Deg2Rad;
        GameObject& probe = Child(p.name, hub, {ProbeReach * std::sin(a), -ProbeReach * std::cos(a), 0});
        probe.layer = ProbeLayer;
        TriggerSphere(probe, ProbeRadius);
        probe.AddComponent<SmallDetector>().Index = p.index;
    }

    GameObject& stick = Child("GroundStick", root);
    stick.transform().SetPosition(racer.start);
    auto& sticker = stick.AddComponent<StickGroundManager>();
    GameObject& feet = Child("GroundDetector", stick, {0, -WheelRadius, 0});
    feet.layer = ProbeLayer;
    // A small sphere: cheap against the track's triangles, where a box is not.
    TriggerSphere(feet, 0.12f);
    sticker.Wheel = body;
    sticker.Detector = feet.AddComponent<GroundDetector>();

    if (racer.isPlayer) {
        // Only the player's wheel is heard: six rumbles at once would be a roar.
        GameObject& rumble = Child("RollingSound", root);
        auto& source = rumble.AddComponent<AudioSource>();
        source.clip = GameAssets::Get().Sound("roll");
        source.loop = true;
        auto& rolling = rumble.AddComponent<RollingSound>();
        rolling.Wheel = body;
        rolling.Ground = sticker.Detector;
        rolling.Source = source;
    }

    GameObject& keeper = Follower("HeightKeeper", root, wheel, {0, 0, 0});
    auto& pf = keeper.AddComponent<PreventFalling>();
    pf.PlayerObj = player;
    pf.Wheel = body;
    GameObject& wind = Child("Wind", keeper, {1.5f, 0.5f, 0});
    auto& windFx = wind.AddComponent<ParticleSystem>();
    windFx.startColor = Color(1, 1, 1, 0.6f);
    pf.WindFX = windFx;

    GameObject& tag = Follower("NameTag", root, wheel, {0, NameTagHeight, 0}, Seen::Only);
    BuildNameTag(tag, racer);
    player.NamePopup = tag;

    if (racer.isPlayer) {
        // The player's arrow: drawn over the scene, so no rival ever hides it.
        GameObject& marker = Follower("PlayerMarker", root, wheel, {0, PlayerMarkerHeight, 0}, Seen::Only);
        GameObject& arrow = Child("MarkerArrow", marker);
        auto& picture = arrow.AddComponent<Image>();
        picture.sprite.path = "marker";
        picture.color = racer.tint;
        picture.raycastTarget = false;
        marker.SetActive(false);
        auto& pointer = root.AddComponent<PlayerMarker>();
        pointer.Racer = player;
        pointer.Marker = marker;
        pointer.Follow = marker.GetComponent<FollowWheel>();
        pointer.Height = PlayerMarkerHeight;
        root.AddComponent<RivalFade>().Racer = player;

        // Landing dust, thrown up around the wheel's foot.
        GameObject& dust = Child("LandingDust", root);
        auto& puff = dust.AddComponent<ParticleSystem>();
        puff.startColor = Color(1, 1, 1, 0.8f);
        puff.emissionRate = 0;
        puff.looping = false;
        puff.startLifetime = 0.5f;
        puff.lifetimeRandomness = 0.3f;
        puff.startSpeed = 3.5f;
        puff.startSize = 0.5f;
        puff.endSize = 1.1f;
        puff.shapeRadius = 0.5f;
        puff.coneAngle = 80;
        puff.gravity = {0, -3, 0};
        // A trail of the player's colour behind the wheel at speed.
        GameObject& trail = Follower("SpeedTrail", root, wheel, {-0.45f, 0.1f, 0}, Seen::Only);
        auto& streak = trail.AddComponent<ParticleSystem>();
        streak.startColor = Color(0.75f + racer.tint.r * 0.25f, 0.75f + racer.tint.g * 0.25f, 0.75f + racer.tint.b * 0.25f,
                                  0.7f);
        streak.emissionRate = 50;
        streak.startLifetime = 0.35f;
        streak.startSpeed = 0.6f;
        streak.startSize = 0.55f;
        streak.endSize = 0.05f;
        streak.shapeRadius = 0.35f;
        streak.coneAngle = 180;
        auto& feel = root.AddComponent<RideFeel>();
        feel.Wheel = body;
        for (Transform* c : root.transform().Children())
            if (c->gameObject().name == "Rider") feel.Rider = c->gameObject();
        feel.Dust = puff;
        feel.Trail = streak;
        feel.Flames = flames;

        // A gold crown sitting on the helmet: a band and five points.
        GameObject& crown = Follower("Crown", root, wheel, {0, CrownHeight, 0}, Seen::Only);
        MeshBuilder mb;
        mb.SetColor(Color::FromHex(0xFFC21A));
        mb.AddCylinder({0, 0.07f, 0}, 0.25f, 0.14f, 10);
        mb.SetColor(Color::FromHex(0xFFE066));
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * 72 * Math::Deg2Rad;
            mb.AddCone({0.2f * std::cos(a), 0.14f, 0.2f * std::sin(a)}, 0.075f, 0.2f, 4);
        }
        auto& gold = Show(crown, mb.Build("Crown"), palette::White);
        gold.material().SetColor(Material::EmissionColor, Color(0.18f, 0.12f, 0, 1));
        crown.SetActive(false);
        player.Crown = crown;
    }
    return root;
}
