#include "content/level_builder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "content/game_assets.h"
#include "content/ghost_prefab.h"
#include "content/managers_prefab.h"
#include "content/palette.h"
#include "content/racer_prefab.h"
#include "content/skyline.h"
#include "core/managers_spawner.h"
#include "core/tags.h"
#include "field/bots_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/label_placement.h"
#include "platform/render/render_settings.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/texture.h"
#include "platform/render/track_strip.h"
#include "platform/ui/text.h"
#include "racer/boost.h"
#include "racer/boost_so.h"
#include "racer/follow_wheel.h"
#include "racer/ground_layer.h"
#include "track/brick_burst.h"
#include "track/camera_centred.h"
#include "track/camera_shake.h"
#include "track/fade_near_camera.h"
#include "track/brick_ending.h"
#include "track/brick_trigger.h"
#include "track/bricks_ending_manager.h"
#include "track/cam_focus.h"
#include "track/camera_manager.h"
#include "track/cloud.h"
#include "track/diamond.h"
#include "track/collectible_fx_manager.h"
#include "track/pickup_effect.h"
#include "ui/on_enable_event.h"
#include "ui/sound_manager.h"
#include "track/spinner.h"
#include "track/track_layout.h"
#include "ui/ui_manager.h"

namespace {
using Seg = LevelData::SegmentKind;

constexpr float TrackThickness = 1.2f;
constexpr float RunOutGrade = 22 * Math::Deg2Rad;  // the climb after the goal that stops a winner
constexpr float StartX = 6;
constexpr float BrickSpacing = 4;
constexpr float BrickWallHeight = 2.7f, BrickWallThickness = 0.9f;
constexpr float WallFoot = 10;  // how far up the climb the first brick stands

MeshRenderer& Show(GameObject& g, MeshPtr mesh, Color c, bool transparent = false) {
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    auto m = std::make_shared<Material>(g.name, c);
    m->transparent = transparent;
    r.sharedMaterial = m;
    return r;
}

GameObject& Make(const std::string& name, Transform& parent, Vector3 position) {
    GameObject& g = GameObject::Create(name, &parent);
    g.transform().SetPosition(position);
    return g;
}

// Clouds come out of the distance slowly and thin out as the camera nears one, so a cloud
// never pops in or fills the screen; what the cloud's own rules set is left alone.
void SoftenCloud(GameObject& cloud) {
    auto& fade = cloud.AddComponent<FadeNearCamera>();
    fade.DistantWhole = 60;
    fade.DistantGone = 120;
}

BoxCollider& TriggerBox(GameObject& g, Vector3 size, Vector3 center = {0, 0, 0}) {
    auto& b = g.AddComponent<BoxCollider>();
    b.isTrigger = true;
    b.size = size;
    b.center = center;
    return b;
}

// A piece of ground: its mesh drawn and used as the collider, tagged as the track.
void GroundStrip(const std::string& name, Transform& parent, const TrackStrip& strip,
                 const std::string& tag = tags::MainGround) {
    GameObject& g = GameObject::Create(name, &parent);
    g.tag = tag;
    g.layer = GroundLayer;
    MeshPtr mesh = strip.Build(name);
    auto& collider = g.AddComponent<MeshCollider>();
    collider.SetMesh(mesh->positions, mesh->indices);
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.sharedMaterial = std::make_shared<Material>(name, Color(1, 1, 1, 1));  // colours are in the mesh
}

TrackStrip Strip(const std::vector<Vector3>& points, float halfWidth, const LevelTheme& theme) {
    TrackStrip s = TrackStrip::Along(points, halfWidth);
    s.thickness = TrackThickness;
    s.edgeWidth = 0.45f;
    s.surfaceColor = theme.track;
    s.edgeColor = theme.edges;
    s.sideColor = theme.sides;
    return s;
}

// A point of a run of solid ground with the width of the track there; z is its centre.
struct RunPoint {
    Vector3 p;
    float halfWidth;
};

TrackStrip Strip(const std::vector<RunPoint>& points, const LevelTheme& theme) {
    std::vector<Vector3> centres;
    for (const RunPoint& r : points) centres.push_back(r.p);
    TrackStrip s = Strip(centres, 1, theme);
    for (size_t i = 0; i < points.size(); ++i) s.sections[i].halfWidth = points[i].halfWidth;
    return s;
}

struct Built {
    TrackLayout* layout;
    float endX, endY;  // where the run-out begins
    float lowestY;
};

// Lays the segments out along +X: solid runs become strips, gaps become holes with their
// dead zone, free-fall zone and, when asked, a cloud.
Built BuildTrack(const LevelData& d, GameObject& level) {
    auto& layout = level.AddComponent<TrackLayout>();
    layout.halfWidth = d.halfWidth;
    layout.goalX = d.goal;
    GameObject& track = GameObject::Create("Track", &level.transform());
    std::vector<RunPoint> run;
    int runs = 0;
    auto flush = [&] {
        if (run.size() >= 2) GroundStrip("Ground_" + std::to_string(runs++), track.transform(), Strip(run, d.theme));
        run.clear();
    };
    float x = 0, y = 0, lowest = 0;
    run.push_back({{x, y, 0}, d.halfWidth});
    int index = 0;
    for (const LevelData::Segment& s : d.track) {
        const float x1 = x + s.length;
        const float hw = s.halfWidth > 0 ? s.halfWidth : d.halfWidth, cz = s.halfWidth > 0 ? s.center : 0;
        if (s.kind != Seg::Gap) {
            // A change of width tapers over the segment's first units, so the wheel never meets a step.
            RunPoint& last = run.back();
            if (run.size() == 1) {
                last.halfWidth = hw;
                last.p.z = cz;
            } else if (last.halfWidth != hw || last.p.z != cz) {
                const float t = std::min(2.0f, s.length / 3) / s.length;
                const float yEnd = s.kind == Seg::Slope ? y - s.drop : s.kind == Seg::Kicker ? y + s.rise : y;
                run.push_back({{x + s.length * t, y + (yEnd - y) * t, cz}, hw});
            }
        }
        switch (s.kind) {
            case Seg::Slope:
            case Seg::Flat: {
                const float y1 = s.kind == Seg::Slope ? y - s.drop : y;
                TrackLayout::Piece piece{x, x1, y, y1};
                piece.halfWidth = s.halfWidth;
                piece.center = cz;
                layout.pieces.push_back(piece);
                run.push_back({{x1, y1, cz}, hw});
                y = y1;
                break;
            }
            case Seg::Kicker: {
                // A wedge up to the lip, then straight back down to the track.
                TrackLayout::Piece piece{x, x1, y, y + s.rise, false, false, true};
                piece.halfWidth = s.halfWidth;
                piece.center = cz;
                layout.pieces.push_back(piece);
                run.push_back({{x1, y + s.rise, cz}, hw});
                run.push_back({{x1 + 0.25f, y, cz}, hw});
                break;
            }
            case Seg::Gap: {
                const float y1 = y - s.drop;
                const std::string id = std::to_string(index);
                float z0 = -d.halfWidth, z1 = d.halfWidth;
                if (s.hole) {
                    z0 = s.hole->first;
                    z1 = s.hole->second;
                    // Bridges beside the hole keep the rest of the width rideable.
                    auto bridge = [&](float from, float to, const std::string& side) {
                        if (to - from < 0.5f) return;
                        TrackStrip b = Strip({{x, y, (from + to) / 2}, {x1, y1, (from + to) / 2}}, (to - from) / 2, d.theme);
                        GroundStrip("Bridge_" + id + side, track.transform(), b);
                    };
                    bridge(-d.halfWidth, z0, "R");
                    bridge(z1, d.halfWidth, "L");
                    TrackLayout::Piece piece{x, x1, y, y1};
                    piece.hole = true;
                    piece.holeZ0 = z0;
                    piece.holeZ1 = z1;
                    layout.pieces.push_back(piece);
                } else {
                    TrackLayout::Piece piece{x, x1, y, y1, true, s.cloud};
                    if (s.cloudSpan) {
                        piece.cloudZ0 = s.cloudSpan->first;
                        piece.cloudZ1 = s.cloudSpan->second;
                    }
                    layout.pieces.push_back(piece);
                }
                flush();
                const float floor = std::min(y, y1);
                // The part of the opening a cloud covers; the rest is open to a fall.
                const float c0 = s.cloudSpan ? s.cloudSpan->first : z0, c1 = s.cloudSpan ? s.cloudSpan->second : z1;
                if (s.freeFall) {
                    auto fallZone = [&](float from, float to, const std::string& part) {
                        if (to - from < 0.3f) return;
                        GameObject& fall = Make("FreeFall_" + id + part, track.transform(),
                                                {(x + x1) / 2, floor - 2.6f, (from + to) / 2});
                        fall.tag = tags::TriggerFreeFall;
                        TriggerBox(fall, {s.length, 2.5f, to - from});
                    };
                    if (!s.cloud)
                        fallZone(z0, z1, "");
                    else if (s.cloudSpan) {
                        fallZone(z0, c0, "R");
                        fallZone(c1, z1, "L");
                    }
                }
                const Vector3 centre{(x + x1) / 2, floor, (c0 + c1) / 2};
                const Vector3 size{s.length, 1, c1 - c0};
                if (s.cloud) {
                    // Its top sits just under the far edge: a wheel it catches rolls on out of the gap.
                    GameObject& cloud = Make("Cloud_" + id, track.transform(), {centre.x, y1 - 0.65f, centre.z});
                    cloud.tag = tags::Cloud;
                    cloud.layer = GroundLayer;
                    MeshBuilder mb;
                    mb.SetColor(palette::White);
                    mb.AddBox({0, 0, 0}, {size.x + 1, 1.2f, size.z});
                    mb.SetRound(true);  // puffs shade soft
                    for (int k = 0; k < 6; ++k)
                        mb.AddSphere({-size.x / 2 + (k + 0.5f) * size.x / 6, 0.5f, (k % 2 ? 1.5f : -1.5f)}, 1.6f, 8, 4);
                    MeshPtr cloudMesh = mb.Build("CloudPuff");
                    auto& shape = cloud.AddComponent<MeshCollider>();
                    MeshPtr top = MeshBuilder::Box({size.x + 1, 1.2f, size.z});
                    shape.SetMesh(top->positions, top->indices);
                    Show(cloud, cloudMesh, Color(1, 1, 1, 1), true);
                    cloud.AddComponent<Cloud>();
                    SoftenCloud(cloud);
                    GameObject& sensor = Make("CloudTrigger", cloud.transform(),
                                              cloud.transform().Position() + Vector3(0, 2.2f, 0));
                    TriggerBox(sensor, {size.x, 3.4f, size.z});
                    sensor.AddComponent<CloudTrigger>();
                }
                y = y1;
                run.push_back({{x1, y, 0}, d.halfWidth});
                break;
            }
        }
        lowest = std::min(lowest, y);
        x = x1;
        ++index;
    }
    // The run-out: a climb that stops the winner in front of the bricks, and a wall behind it.
    // The climb always holds the whole wall, with room for a wheel to roll past its last brick.
    const int bricks = d.tutorial ? 0 : d.bricks;
    const float runLength = std::max(d.runOut, WallFoot + BrickSpacing * static_cast<float>(bricks) + 8);
    const Vector3 top{x + runLength * std::cos(RunOutGrade), y + runLength * std::sin(RunOutGrade), 0};
    layout.pieces.push_back({x, top.x, y, top.y});
    if (run.size() == 1) run.back().halfWidth = d.halfWidth, run.back().p.z = 0;
    if (run.back().halfWidth != d.halfWidth || run.back().p.z != 0) {
        const float t = 2 / runLength;
        run.push_back({{x + (top.x - x) * t, y + (top.y - y) * t, 0}, d.halfWidth});
    }
    run.push_back({top, d.halfWidth});
    run.push_back({top + Vector3(12, 0, 0), d.halfWidth});
    flush();
    GameObject& wall = Make("RunOutWall", track.transform(), top + Vector3(12, 3, 0));
    wall.layer = GroundLayer;
    wall.AddComponent<BoxCollider>().size = {1, 8, d.halfWidth * 2};
    Show(wall, MeshBuilder::Box({1, 8, d.halfWidth * 2}), d.theme.sides);
    layout.startX = StartX;
    layout.endX = top.x;
    return {&layout, x, y, lowest};
}

void SlideZones(const LevelData& d, TrackLayout& layout, Transform& parent) {
    auto zone = [&](float from, float to, int i) {
        for (const TrackLayout::Piece& p : layout.pieces) {
            const float a = std::max(from, p.x0), b = std::min(to, p.x1);
            if (b <= a || p.gap) continue;
            const float t0 = (a - p.x0) / (p.x1 - p.x0), t1 = (b - p.x0) / (p.x1 - p.x0);
            const Vector3 p0{a, p.y0 + (p.y1 - p.y0) * t0, 0}, p1{b, p.y0 + (p.y1 - p.y0) * t1, 0};
            const Vector3 mid = (p0 + p1) * 0.5f;
            GameObject& g = Make("Slide_" + std::to_string(i) + "_" + std::to_string(static_cast<int>(a)), parent, mid);
            g.tag = tags::TriggerSlide;
            g.transform().SetLocalEulerAngles({0, 0, std::atan2(p1.y - p0.y, p1.x - p0.x) * Math::Rad2Deg});
            TriggerBox(g, {glm::length(p1 - p0), 1.6f, d.halfWidth * 2}, {0, 0.6f, 0});
        }
    };
    if (!d.slideZones) {
        zone(-1, layout.goalX + 1000, 0);
        return;
    }
    // Overlapping zones are one stretch of sliding: build each stretch once, however many
    // zones a level stacks on it.
    std::vector<LevelData::Zone> merged = *d.slideZones;
    std::sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) { return a.from < b.from; });
    std::vector<LevelData::Zone> stretches;
    for (const auto& z : merged) {
        if (!stretches.empty() && z.from <= stretches.back().to)
            stretches.back().to = std::max(stretches.back().to, z.to);
        else
            stretches.push_back(z);
    }
    int i = 0;
    for (auto& z : stretches) zone(z.from, z.to, i++);
}

float Surface(const TrackLayout& layout, float x) {
    float y = 0;
    if (!layout.SurfaceAt(x, y)) {
        // Over a hole or gap: take the nearest ground before it.
        for (const TrackLayout::Piece& p : layout.pieces)
            if (x >= p.x0 && x < p.x1) y = p.y0;
    }
    return y;
}

// A boost pad: an orange plate with three bright chevrons pointing down the track, lit from within.
MeshPtr BoostPadMesh() {
    MeshBuilder mb;
    const Vector3 up(0, 1, 0);
    mb.SetColor(Color::FromHex(0xFF7A1A));
    mb.AddBox({0, 0, 0}, {3.0f, 0.05f, 2.3f});
    mb.SetColor(Color::FromHex(0xFFF0A0));
    for (int k = 0; k < 3; ++k) {
        const float x = -1.05f + k * 0.85f, y = 0.035f, w = 0.28f, reach = 0.55f, half = 0.95f;
        // Each arm of the ">" as a band from the outer end to the point.
        for (float side : {-1.0f, 1.0f})
            mb.AddQuadFacing({x, y, side * half}, {x + w, y, side * half}, {x + reach + w, y, 0}, {x + reach, y, 0}, up);
    }
    return mb.Build("BoostPad");
}

void Pickups(const LevelData& d, TrackLayout& layout, Transform& parent) {
    GameObject& boosts = GameObject::Create("BoostPads", &parent);
    const MeshPtr padMesh = BoostPadMesh();
    auto padLook = std::make_shared<Material>("BoostPad", Color(1, 1, 1, 1));
    padLook->SetColor(Material::EmissionColor, Color(0.45f, 0.22f, 0.05f, 1));
    int i = 0;
    for (const LevelData::Boost& b : d.boosts) {
        GameObject& pad = Make("Boost_" + std::to_string(i++), boosts.transform(), {b.x, Surface(layout, b.x) + 0.6f, b.z});
        pad.tag = tags::Boost;
        TriggerBox(pad, {3, 1.4f, 2.4f});
        pad.AddComponent<Boost>().SOBoost = GameAssets::Get().BoostRecord(b.force);
        // The pad itself is invisible; its glowing plate and chevrons on the track are what the player sees.
        GameObject& arrows = Make("Arrows", pad.transform(), pad.transform().Position() + Vector3(0, -0.56f, 0));
        auto& r = Show(arrows, padMesh, Color(1, 1, 1, 1));
        r.sharedMaterial = padLook;
    }
    GameObject& gems = GameObject::Create("Diamonds", &parent);
    MeshPtr gem = MeshBuilder::Diamond(0.32f, 0.55f, 8);
    // Past this a gem is a few pixels across: half the facets look the same there.
    MeshPtr farGem = MeshBuilder::Diamond(0.32f, 0.55f, 4);
    constexpr float FarGemFrom = 90;
    i = 0;
    for (const LevelData::Diamond& dm : d.diamonds) {
        GameObject& g = Make("Diamond_" + std::to_string(i++), gems.transform(),
                             {dm.x, dm.y ? *dm.y : Surface(layout, dm.x) + 0.9f, dm.z});
        g.tag = tags::Diamond;
        TriggerBox(g, {0.8f, 0.8f, 0.8f});
        g.AddComponent<Diamond>().RespawnTime = d.diamondRespawn;
        // Only the gem turns: a trigger that holds still is looked up once, not every step.
        GameObject& shine = Make("Gem", g.transform(), g.transform().Position());
        auto& r = Show(shine, gem, palette::Diamond);
        r.farMesh = farGem;
        r.farFrom = FarGemFrom;
        r.material().SetColor(Material::EmissionColor, Color(0.15f, 0.45f, 0.55f, 1));
        shine.AddComponent<Spinner>();
    }
    for (size_t k = 0; k < d.freeFallZones.size(); ++k) {
        const auto& z = d.freeFallZones[k];
        const float y = Surface(layout, (z.from + z.to) / 2);
        GameObject& g = Make("FreeFallZone_" + std::to_string(k), parent, {(z.from + z.to) / 2, y - 3, 0});
        g.tag = tags::TriggerFreeFall;
        TriggerBox(g, {z.to - z.from, 3, d.halfWidth * 2});
    }
}

void DeadZones(const LevelData& d, const Built& b, Transform& parent) {
    // A layer of dead zone follows the track some way under it: whatever falls through a
    // gap or a hole meets it soon, even while flying on under the next piece of track.
    int i = 0;
    for (const TrackLayout::Piece& p : b.layout->pieces) {
        const Vector3 p0{p.x0, p.y0, 0}, p1{p.x1, p.gap || p.kicker ? p.y0 : p.y1, 0};
        GameObject& g = Make("DeadZone_" + std::to_string(i++), parent, (p0 + p1) * 0.5f + Vector3(0, -9, 0));
        g.tag = tags::Dead;
        g.transform().SetLocalEulerAngles({0, 0, std::atan2(p1.y - p0.y, p1.x - p0.x) * Math::Rad2Deg});
        TriggerBox(g, {glm::length(p1 - p0) + 2, 6, d.halfWidth * 2 + 2});
    }
    const float length = b.layout->endX + 40;
    GameObject& below = Make("DeadZone_Below", parent, {length / 2 - 20, b.lowestY - 40, 0});
    below.tag = tags::Dead;
    TriggerBox(below, {length + 80, 20, d.halfWidth * 2 + 60});
    for (float side : {-1.0f, 1.0f}) {
        GameObject& g = Make(side < 0 ? "DeadZone_Right" : "DeadZone_Left", parent,
                             {length / 2 - 20, b.lowestY / 2, side * (d.halfWidth + 6)});
        g.tag = tags::Dead;
        TriggerBox(g, {length + 80, std::fabs(b.lowestY) + 80, 8});
    }
}

// What tells a set piece from afar, all in one mesh: a hazard band at each gap's and hole's
// near edge, the far edge's face dropping into the dark, a dim floor far down in the gap, and
// a bright band on each kicker's lip.
void SetPieceMarks(const LevelData& d, const TrackLayout& layout, Transform& parent) {
    MeshBuilder mb;
    const Vector3 up(0, 1, 0), back(-1, 0, 0);
    const Color dark = Color::FromHex(0x23263A), warn = Color::FromHex(0xFFC83D), white = palette::White;
    const Color fog = d.theme.fog;
    const Color deep(fog.r * 0.35f, fog.g * 0.35f, fog.b * 0.4f, 1);
    auto band = [&](float x, float y, float z0, float z1, float length, Color a, Color b) {
        const int squares = std::max(2, static_cast<int>((z1 - z0) / 0.9f));
        const float step = (z1 - z0) / static_cast<float>(squares);
        for (int i = 0; i < squares; ++i) {
            mb.SetColor(i % 2 ? a : b);
            mb.AddBox({x, y, z0 + step * (static_cast<float>(i) + 0.5f)}, {length, 0.05f, step});
        }
    };
    bool any = false;
    for (const TrackLayout::Piece& p : layout.pieces) {
        const float hw = p.halfWidth > 0 ? p.halfWidth : d.halfWidth, cz = p.halfWidth > 0 ? p.center : 0;
        if (p.gap || p.hole) {
            const float z0 = p.hole ? p.holeZ0 : cz - hw, z1 = p.hole ? p.holeZ1 : cz + hw;
            band(p.x0 - 0.45f, p.y0 + 0.03f, z0, z1, 0.8f, dark, warn);
            // The far face, darkening as it drops.
            const float far = p.hole ? p.y0 : p.y1;
            const float steps[] = {0, 1.2f, 3, 6};
            for (int k = 0; k < 3; ++k) {
                const float t = static_cast<float>(k) / 3;
                mb.SetColor(Color(deep.r + (0.55f - deep.r) * (1 - t) * 0.6f, deep.g + (0.55f - deep.g) * (1 - t) * 0.6f,
                                  deep.b + (0.6f - deep.b) * (1 - t) * 0.6f, 1));
                const float ya = far - steps[k], yb = far - steps[k + 1];
                mb.AddQuadFacing({p.x1, ya, z0}, {p.x1, ya, z1}, {p.x1, yb, z1}, {p.x1, yb, z0}, back);
            }
            // A floor well down: the drop reads as depth, fogged like the far track.
            mb.SetColor(deep);
            const float floor = std::min(p.y0, far) - 7;
            mb.AddQuadFacing({p.x0, floor, z0}, {p.x1, floor, z0}, {p.x1, floor, z1}, {p.x0, floor, z1}, up);
            any = true;
        } else if (p.kicker) {
            const float at = p.x1 - 0.3f, rise = (p.y1 - p.y0) * (at - p.x0) / std::max(0.01f, p.x1 - p.x0);
            band(at, p.y0 + rise + 0.03f, cz - hw, cz + hw, 0.5f, white, warn);
            any = true;
        }
    }
    if (!any) return;
    GameObject& g = GameObject::Create("SetPieceMarks", &parent);
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = mb.Build("SetPieceMarks");
    r.sharedMaterial = std::make_shared<Material>("SetPieceMarks", Color(1, 1, 1, 1));
    r.castShadows = false;
}

// Ground behind the start line, only to look at: the call-to-action camera sees track under
// it, not the track's front face and the void.
void StartApron(const LevelData& d, Transform& parent) {
    MeshBuilder mb;
    const float length = 40, hw = d.halfWidth, edge = 0.45f;
    const float x = -length / 2, y = -TrackThickness / 2 - 0.01f;
    mb.SetColor(d.theme.track);
    mb.AddBox({x, y, 0}, {length, TrackThickness, hw * 2 - edge * 2});
    mb.SetColor(d.theme.edges);
    for (float side : {-1.0f, 1.0f}) mb.AddBox({x, y, side * (hw - edge / 2)}, {length, TrackThickness, edge});
    GameObject& g = GameObject::Create("StartApron", &parent);
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = mb.Build("StartApron");
    r.sharedMaterial = std::make_shared<Material>("StartApron", Color(1, 1, 1, 1));
}

// A sparkle where a diamond was taken; the player's also chimes and sends a diamond flying
// to the counter.
Prefab DiamondBurst(bool player) {
    return [player](Transform* parent) -> GameObject& {
        GameObject& g = GameObject::Create("DiamondFX", parent);
        auto& p = g.AddComponent<ParticleSystem>();
        p.startColor = palette::Diamond;
        p.looping = false;
        p.burstCount = 12;
        auto& fx = g.AddComponent<PickupEffect>();
        fx.Lifetime = 0.8f;
        if (player)
            fx.OnSpawned.AddListener([](Vector3 where) {
                if (CollectibleFXManager::Instance) CollectibleFXManager::Instance->AddDiamond(where);
                if (SoundManager::Instance) SoundManager::Instance->PlayCollect();
            });
        return g;
    };
}

void FireCrackerOnShow(GameObject& confetti) {
    confetti.AddComponent<OnEnableEvent>().OnEnabled.AddListener([] {
        if (SoundManager::Instance) SoundManager::Instance->PlayFireCracker();
    });
}

void Racers(const LevelData& d, const Built& b, Transform& parent) {
    const float y = Surface(*b.layout, StartX) + racer_settings::WheelRadius;
    GameObject& player = BuildRacer({"Blue", palette::PlayerBlue, true, {StartX, y, 0}, DiamondBurst(true)}, &parent);
    // Races keep a ghost of the best run; the tutorial, with no field, does not.
    if (d.bots > 0)
        for (Transform* child : player.transform().Children())
            if (child->gameObject().tag == tags::MainPlayerWheel) BuildGhost(parent, child->gameObject());
    GameObject& bots = GameObject::Create("Bots", &parent);
    auto& release = bots.AddComponent<BotsManager>();
    release.Tutorial = d.tutorial;
    if (d.bots == 0) return;
    const std::pair<const char*, Color> field[] = {{"Red", palette::BotRed},
                                                   {"Orange", palette::BotOrange},
                                                   {"Yellow", palette::BotYellow},
                                                   {"Purple", palette::BotPurple},
                                                   {"Green", palette::BotGreen}};
    const float lanes[] = {-3.4f, -1.7f, 1.7f, 3.4f, 0};
    for (int i = 0; i < 5; ++i) {
        const float x = StartX - (i == 4 ? 2.6f : 1.3f);
        BuildRacer({field[i].first,
                    field[i].second,
                    false,
                    {x, Surface(*b.layout, x) + racer_settings::WheelRadius, lanes[i]},
                    DiamondBurst(false)},
                   &bots.transform());
    }
}

std::shared_ptr<const Texture> BrickPicture(const LevelData& d) {
    // The picture only colours the wall: a run that draws no frame never decodes it.
    if (!Engine::Get().framesDrawn) return std::make_shared<Texture>(1, 1, std::vector<Color>{palette::White});
    const std::string path = GameAssets::Get().assetsDir + "/pictures/" + d.picture;
    if (!d.picture.empty() && std::filesystem::exists(path)) {
        // Its file was checked whole as the campaign loaded; pixels that still will not
        // decode give the plain wall rather than a stopped game.
        try {
            return Texture::Load(path);
        } catch (const std::runtime_error& e) {
            Log::Error(e.what());
        }
    }
    // Without a picture the wall runs through the racers' colours.
    const Color bands[] = {palette::BotRed,   palette::BotOrange,  palette::BotYellow,
                           palette::BotGreen, palette::PlayerBlue, palette::BotPurple};
    std::vector<Color> pixels(512 * 257);
    for (int x = 0; x < 512; ++x)
        for (int yy = 0; yy < 257; ++yy) pixels[static_cast<size_t>(yy * 512 + x)] = bands[(x * 6) / 512];
    auto t = std::make_shared<Texture>(512, 257, pixels);
    t->wrapMode = Texture::WrapMode::Repeat;
    return t;
}

// One wall of the run-out: staggered blocks in rows, two shades so the courses read, in one
// mesh (one draw per brick).
MeshPtr BrickWallMesh(float halfWidth) {
    MeshBuilder mb;
    const float width = halfWidth * 2, gap = 0.07f;
    const int courses = 3;
    const float course = BrickWallHeight / courses;
    const int across = std::max(2, static_cast<int>(std::lround(width / 2.2f)));
    const float block = width / static_cast<float>(across);
    for (int row = 0; row < courses; ++row) {
        // Every other course starts half a block in, as a laid wall does.
        const float shift = (row % 2) ? block * 0.5f : 0.0f;
        float z = -halfWidth;
        int n = 0;
        while (z < halfWidth - 0.01f) {
            const float end = std::min(halfWidth, (n == 0 && shift > 0) ? z + shift : z + block);
            mb.SetColor((row + n) % 2 ? Color(0.86f, 0.86f, 0.86f, 1) : Color(1, 1, 1, 1));
            const float y = course * (static_cast<float>(row) + 0.5f);
            mb.AddBox({0, y, (z + end) * 0.5f}, {BrickWallThickness, course - gap, end - z - gap});
            z = end;
            ++n;
        }
    }
    return mb.Build("BrickWall");
}

Prefab BrickTemplate(float halfWidth) {
    MeshPtr wallMesh = BrickWallMesh(halfWidth);
    return [halfWidth, wallMesh](Transform* parent) -> GameObject& {
        GameObject& brick = GameObject::Create(names::Brick, parent);
        auto& ending = brick.AddComponent<BrickEnding>();
        // A wall tall enough to hit: the wheel smashes through it, so it never hides the rider.
        GameObject& wall = GameObject::Create("Wall", &brick.transform());
        // At the near end of the brick's trigger: the wheel meets the wall as it enters.
        wall.transform().SetLocalPosition({BrickWallThickness * 0.5f - BrickSpacing * 0.5f + 0.05f, 0, 0});
        auto& wallRenderer = Show(wall, wallMesh, palette::White);
        ending.Box.push_back(wallRenderer);
        GameObject& label = GameObject::Create("Label", &brick.transform());
        label.transform().SetLocalPosition({BrickWallThickness * 0.5f - BrickSpacing * 0.5f, BrickWallHeight + 0.6f, 0});
        // Far labels that would cover a nearer one are left out rather than piled up.
        auto& placement = label.AddComponent<LabelPlacement>();
        placement.crowding = LabelPlacement::Crowding::Hide;
        placement.keepOnScreen = false;
        placement.priority = -1;
        GameObject& value = GameObject::Create("Value", &label.transform());
        auto& text = value.AddComponent<Text>();
        text.fontSize = 100;
        text.bold = true;
        text.effect = TextEffect::Outline;
        ending.Value = text;

        GameObject& chunks = GameObject::Create("Chunks", &brick.transform());
        auto& burst = chunks.AddComponent<ParticleSystem>();
        burst.palette = {palette::White};
        burst.burstCount = 26;
        burst.emissionRate = 0;
        burst.looping = false;
        burst.startLifetime = 0.65f;
        burst.lifetimeRandomness = 0.4f;
        burst.startSpeed = 13;
        burst.startSize = 0.6f;
        burst.endSize = 0.15f;
        burst.shapeRadius = 1.8f;
        burst.coneAngle = 40;
        burst.gravity = {0, -22, 0};
        burst.lifeStartTint = Color(1, 1, 1, 1);
        burst.lifeEndTint = Color(1, 1, 1, 0);
        // Thrown up and forward, ahead of the wheel that follows them.
        chunks.transform().SetLocalEulerAngles({0, 0, -40});
        chunks.SetActive(false);
        auto& smash = brick.AddComponent<BrickBurst>();
        smash.Wall = wall;
        smash.Label = label;
        smash.Chunks = burst;

        auto& trigger = brick.AddComponent<BrickTrigger>();
        TriggerBox(brick, {BrickSpacing, 3.2f, halfWidth * 2}, {0, 1.6f, 0});
        trigger.Cube = wallRenderer;
        trigger.Brick = ending;
        return brick;
    };
}

void Ending(const LevelData& d, const Built& b, Transform& parent) {
    // The goal line.
    const float gy = Surface(*b.layout, d.goal);
    GameObject& goal = Make("Goal", parent, {d.goal, gy, 0});
    goal.tag = tags::TriggerGoal;
    TriggerBox(goal, {1, 14, d.halfWidth * 2}, {0, 6, 0});
    // The finish arch: two tall white posts and a chequered banner high over the lane; the
    // banner fades as the camera passes under it.
    for (float side : {-1.0f, 1.0f})
        Show(Make("GoalPost", goal.transform(), {d.goal, gy + 4.5f, side * (d.halfWidth + 0.5f)}),
             MeshBuilder::Box({0.6f, 9, 0.6f}), palette::White);
    GameObject& banner = Make("GoalBanner", goal.transform(), {d.goal, gy + 8.4f, 0});
    {
        MeshBuilder mb;
        const float span = d.halfWidth * 2 + 1.6f;
        const int squares = std::max(6, static_cast<int>(span / 0.8f));
        const float step = span / static_cast<float>(squares);
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < squares; ++i) {
                mb.SetColor((i + row) % 2 ? Color::FromHex(0x1E2233) : palette::White);
                mb.AddBox({0, (row ? 0.4f : -0.4f), -span / 2 + step * (static_cast<float>(i) + 0.5f)}, {0.3f, 0.8f, step});
            }
        mb.SetColor(palette::Go);
        mb.AddBox({0, 1.0f, 0}, {0.4f, 0.4f, span + 0.2f});
        mb.AddBox({0, -1.0f, 0}, {0.4f, 0.4f, span + 0.2f});
        Show(banner, mb.Build("FinishBanner"), palette::White, true);
    }
    banner.AddComponent<FadeNearCamera>();

    GameObject& confetti = GameObject::Create("GoalConfetti", &parent);
    std::vector<Ref<GameObject>> confettis;
    for (float side : {-1.0f, 1.0f}) {
        GameObject& c = Make("Confetti", confetti.transform(), {d.goal, gy + 6, side * d.halfWidth});
        auto& p = c.AddComponent<ParticleSystem>();
        p.palette = {palette::PlayerBlue, palette::BotRed,    palette::BotOrange,
                     palette::BotYellow,  palette::BotPurple, palette::BotGreen};
        p.burstCount = 80;
        p.looping = false;
        p.playOnAwake = true;
        if (side < 0) FireCrackerOnShow(c);
        c.SetActive(false);
        confettis.emplace_back(c);
    }

    // The bricks climb the run-out, starting just past its foot.
    const Vector3 foot{b.endX + WallFoot * std::cos(RunOutGrade), b.endY + WallFoot * std::sin(RunOutGrade), 0};
    GameObject& wall = Make(names::BricksEnding, parent, foot);
    wall.transform().SetLocalEulerAngles({0, 0, RunOutGrade * Math::Rad2Deg});
    auto& bricks = wall.AddComponent<BricksEndingManager>();
    bricks.Texture = BrickPicture(d);
    bricks.BrickPrefab = BrickTemplate(d.halfWidth);
    bricks.Amount = d.tutorial ? 0 : d.bricks;
    bricks.Tutorial = d.tutorial;
    bricks.Confettis = confettis;
}

void CameraRig(const LevelData& d, Transform& parent) {
    GameObject* wheel = GameObject::Find(names::WheelBlue);
    GameObject& focus = GameObject::Create("CamFocus", &parent);
    focus.AddComponent<CamFocus>();
    auto& follow = focus.AddComponent<FollowWheel>();
    follow.Target = wheel;
    follow.Follow();

    const Vector3 w = wheel->transform().Position();
    GameObject& cam = Make("Main Camera", parent, w + Vector3(-12, 6.2f, 0));
    cam.tag = Camera::MainTag;
    cam.transform().SetLocalEulerAngles({17, 90, 0});
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 64;
    camera.backgroundColor = d.theme.skyBottom;
    camera.farClip = 600;

    GameObject& confetti = Make("CameraConfetti", cam.transform(), cam.transform().Position() + Vector3(6, 1, 0));
    auto& burst = confetti.AddComponent<ParticleSystem>();
    burst.palette = {palette::PlayerBlue, palette::BotRed,    palette::BotOrange,
                     palette::BotYellow,  palette::BotPurple, palette::BotGreen};
    burst.burstCount = 120;
    burst.looping = false;
    burst.playOnAwake = true;
    FireCrackerOnShow(confetti);
    confetti.SetActive(false);

    auto& rig = GameObject::Create("CameraRig", &parent).AddComponent<CameraManager>();
    rig.CameraActor = camera;
    rig.FollowZ = true;
    rig.FollowZShare =
        0.55f;  // enough to keep the wheel in view at the lane's edge, little enough to keep the lane straight
    rig.XOffset = 0;
    SetRaceFraming(rig);
    rig.Confettis = confetti;
    GameObject::Create("CameraShake", &parent).AddComponent<CameraShake>().CameraActor = camera;
    rig.ObstacleDefault = std::make_shared<Material>("Obstacle", d.theme.scenery);
    auto seeThrough = std::make_shared<Material>("ObstacleSeeThrough",
                                                 Color(d.theme.scenery.r, d.theme.scenery.g, d.theme.scenery.b, 0.3f));
    seeThrough->transparent = true;
    rig.ObstacleTransparent = seeThrough;

    GameObject& sun = GameObject::Create("Sun", &parent);
    sun.transform().SetLocalEulerAngles({50, 60, 0});
    sun.AddComponent<Light>();
    RenderSettings::skyTopColor = d.theme.skyTop;
    RenderSettings::skyBottomColor = d.theme.skyBottom;
    RenderSettings::fogColor = d.theme.fog;
}

struct SceneryShape {
    MeshPtr mesh;
    Vector3 size;          // of its collider
    bool centred = false;  // the mesh sits around its position rather than on it
};

// The standing scenery kinds, each a few simple solids; the world's scenery colour tints them,
// the vertex colours only shade their parts.
SceneryShape SceneryShapeOf(const std::string& kind, float scale) {
    MeshBuilder mb;
    const Color shade(0.72f, 0.72f, 0.72f, 1), light(1, 1, 1, 1);
    if (kind == "rock") return {MeshBuilder::Sphere(1.5f * scale, 6, 4), Vector3(3, 2.4f, 3) * scale, true};
    if (kind == "pillar") {
        mb.AddBox(Vector3(0, 4.5f, 0) * scale, Vector3(1.4f, 9, 1.4f) * scale);
        return {mb.Build("Pillar"), Vector3(1.4f, 9, 1.4f) * scale};
    }
    if (kind == "tree") return {MeshBuilder::Cone(1.6f * scale, 5 * scale, 7), Vector3(1.6f, 5, 1.6f) * scale};
    if (kind == "cactus") {
        mb.AddCylinder(Vector3(0, 2.2f, 0) * scale, 0.45f * scale, 4.4f * scale, 8);
        mb.AddCylinder(Vector3(0.8f, 2.6f, 0) * scale, 0.3f * scale, 1.6f * scale, 6);
        mb.AddCylinder(Vector3(-0.8f, 3.2f, 0) * scale, 0.3f * scale, 1.4f * scale, 6);
        mb.AddBox(Vector3(0.5f, 1.9f, 0) * scale, Vector3(0.7f, 0.4f, 0.4f) * scale);
        mb.AddBox(Vector3(-0.5f, 2.6f, 0) * scale, Vector3(0.7f, 0.4f, 0.4f) * scale);
        return {mb.Build("Cactus"), Vector3(2, 4.4f, 1) * scale};
    }
    if (kind == "palm") {
        mb.SetColor(shade);
        for (int k = 0; k < 5; ++k)  // a trunk that leans a little as it rises
            mb.AddCylinder(Vector3(0.12f * k, 0.7f + 1.4f * k, 0) * scale, (0.35f - 0.04f * k) * scale, 1.45f * scale, 7);
        mb.SetColor(light);
        for (int k = 0; k < 5; ++k) {
            const float a = k * 6.2832f / 5;
            mb.AddBox(Vector3(0.6f + 1.3f * std::cos(a), 7.2f, 1.3f * std::sin(a)) * scale,
                      Vector3(2.4f, 0.25f, 0.9f) * scale);
        }
        return {mb.Build("Palm"), Vector3(1, 7.5f, 1) * scale};
    }
    if (kind == "lollipop") {
        mb.SetColor(light);
        mb.AddCylinder(Vector3(0, 2.2f, 0) * scale, 0.18f * scale, 4.4f * scale, 6);
        mb.AddSphere(Vector3(0, 5.2f, 0) * scale, 1.4f * scale, 10, 6);
        return {mb.Build("Lollipop"), Vector3(2.8f, 6.6f, 2.8f) * scale};
    }
    if (kind == "lamp") {
        mb.SetColor(shade);
        mb.AddBox(Vector3(0, 3.5f, 0) * scale, Vector3(0.35f, 7, 0.35f) * scale);
        mb.SetColor(light);
        mb.AddBox(Vector3(0, 7.2f, 0) * scale, Vector3(0.5f, 0.5f, 2.6f) * scale);
        mb.AddBox(Vector3(0, 1.2f, 0) * scale, Vector3(0.6f, 0.6f, 0.6f) * scale);
        return {mb.Build("Lamp"), Vector3(0.5f, 7.5f, 2.6f) * scale};
    }
    // crystal: a tall shard and two small ones leaning out of the ground
    mb.AddDiamond(Vector3(0, 1.2f, 0) * scale, 1.0f * scale, 3.4f * scale, 1.2f * scale, 6, 0);
    mb.SetColor(shade);
    mb.AddDiamond(Vector3(1.1f, 0.6f, 0.6f) * scale, 0.5f * scale, 1.6f * scale, 0.6f * scale, 5, 0);
    mb.AddDiamond(Vector3(-0.9f, 0.5f, -0.7f) * scale, 0.45f * scale, 1.3f * scale, 0.5f * scale, 5, 0);
    return {mb.Build("Crystal"), Vector3(2, 4.6f, 2) * scale};
}

void Scenery(const LevelData& d, const Built& b, Transform& parent) {
    GameObject& scenery = GameObject::Create("Scenery", &parent);
    int i = 0;
    for (const LevelData::Scenery& s : d.scenery) {
        const float y = Surface(*b.layout, s.x);
        GameObject& g = Make(s.kind + "_" + std::to_string(i++), scenery.transform(), {s.x, y, s.z});
        g.layer = GroundLayer;
        MeshPtr mesh;
        Vector3 size;
        if (s.kind == "arch") {
            size = Vector3(1.5f, 10, d.halfWidth * 2 + 3) * s.scale;  // high enough for any jump
            MeshBuilder mb;
            mb.AddBox({0, size.y - 0.6f, 0}, {size.x, 1.2f, size.z});
            mb.AddBox({0, size.y / 2, -size.z / 2}, {size.x, size.y, 1});
            mb.AddBox({0, size.y / 2, size.z / 2}, {size.x, size.y, 1});
            mesh = mb.Build("Arch");
            auto& top = g.AddComponent<BoxCollider>();
            top.size = {size.x, 1.2f, size.z};
            top.center = {0, size.y - 0.6f, 0};
        } else {
            const SceneryShape shape = SceneryShapeOf(s.kind, s.scale);
            mesh = shape.mesh;
            size = shape.size;
            auto& c = g.AddComponent<BoxCollider>();
            c.size = size;
            c.center = {0, shape.centred ? 0 : size.y / 2, 0};
        }
        auto& r = Show(g, mesh, d.theme.scenery);
        r.sharedMaterial = std::make_shared<Material>("Obstacle", d.theme.scenery);
        // Arches span the lane: the camera must never fly through a solid crossbar.
        if (s.kind == "arch") g.AddComponent<FadeNearCamera>();
    }
    for (int k = 0; k < d.decorativeClouds; ++k) {
        const float x = b.layout->endX * (k + 0.5f) / static_cast<float>(std::max(1, d.decorativeClouds));
        const float side = (k % 2 ? 1.0f : -1.0f) * (d.halfWidth + 10 + (k * 7) % 13);
        GameObject& c = Make("Cloud_Deco_" + std::to_string(k), scenery.transform(),
                             {x, Surface(*b.layout, x) + 6 + (k * 5) % 9, side});
        MeshBuilder mb;
        mb.SetColor(palette::White);
        mb.SetRound(true);
        for (int p = 0; p < 4; ++p) mb.AddSphere({p * 1.8f - 2.7f, (p % 2) * 0.6f, 0}, 1.6f + (p % 2) * 0.5f, 8, 4);
        Show(c, mb.Build("DecoCloud"), Color(1, 1, 1, 0), true);
        c.AddComponent<CloudDecorative>();
        SoftenCloud(c);
    }
}
// The far silhouettes round the horizon: unlit, casting and taking no shadow, carried along
// with the camera. Built last, so the scene in front of them is drawn first and hides them
// without their being shaded.
void Skyline(const LevelData& d, Transform& parent) {
    GameObject& g = GameObject::Create("Skyline", &parent);
    g.AddComponent<CameraCentred>();
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = skyline::BuildMesh(d);
    auto m = std::make_shared<Material>("Skyline", Color(1, 1, 1, 1));
    m->unlit = true;
    r.sharedMaterial = m;
    r.castShadows = false;
    r.receiveShadows = false;
    if (const Camera* cam = Camera::main()) g.transform().SetPosition(cam->transform().Position());
}
}  // namespace

void SetRaceFraming(CameraManager& rig) {
    rig.FollowSpeedGame = 9;
    rig.FollowSpeedVertical = 6;
    rig.FollowSpeedFinal = 2.5f;
    rig.FollowSpeedVerticalFinal = 2;
    rig.YOffsetEnding = 5;
    rig.FollowFinalAngle = 14;
    rig.FinalFOV = 74;
}

void BuildLevel(const LevelData& d) {
    // The loading cover names the world of the level it is covering.
    if (UIManager::Instance && UIManager::Instance->LoadingWorldText) {
        std::string world = d.world;
        for (char& c : world) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        UIManager::Instance->LoadingWorldText->text = world;
    }
    GameObject::Create("LevelManagers").AddComponent<ManagersSpawner>().Managers = ManagersPrefab();
    GameObject& level = GameObject::Create(names::Level);
    const Built b = BuildTrack(d, level);
    SlideZones(d, *b.layout, level.transform());
    Pickups(d, *b.layout, level.transform());
    DeadZones(d, b, level.transform());
    SetPieceMarks(d, *b.layout, level.transform());
    StartApron(d, level.transform());
    Racers(d, b, level.transform());
    Ending(d, b, level.transform());
    CameraRig(d, level.transform());
    Scenery(d, b, level.transform());
    Skyline(d, level.transform());
}
