// The far silhouettes: a ring of ranges in every world, facing the camera inside it, and in a
// race carried along with the camera so that they never come near it.
#include <map>
#include <set>

#include "content/skyline.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/player_prefs.h"
#include "support/game_fixture.h"

namespace {
// Distance from the vertical axis; height is left out, so the radius checks hold at any y.
float Horizontal(Vector3 p) { return glm::length(Vector2(p.x, p.z)); }

// One level of each world in the campaign.
std::map<std::string, const LevelData*> OnePerWorld() {
    std::map<std::string, const LevelData*> worlds;
    // emplace keeps the entry already there, so a world is represented by its first level in the
    // list. The pointers lead into GameAssets' own array, which the race test relies on to work
    // out an index.
    for (const LevelData& d : GameAssets::Get().levels) worlds.emplace(d.world, &d);
    return worlds;
}

class SkylineTest : public GameTest {};
}  // namespace

TEST_F(SkylineTest, EveryWorldHasItsOwnRangesAllRoundFacingTheMiddle) {
    const auto worlds = OnePerWorld();
    ASSERT_GE(worlds.size(), 6u);
    // Two worlds with the same sequence of heights would share one entry, so the size check at the
    // end shows that the outlines differ.
    std::set<std::vector<float>> outlines;
    for (const auto& [world, level] : worlds) {
        SCOPED_TRACE(world);
        const MeshPtr mesh = skyline::BuildMesh(*level);
        ASSERT_NO_THROW(mesh->Validate());
        ASSERT_GT(mesh->TriangleCount(), 0);
        // The lowest y allowed: a ray FootDegrees below the horizon reaches this depth at
        // FarRadius. The 0.01 absorbs rounding.
        const float foot = -skyline::FarRadius * std::tan(skyline::FootDegrees * Math::Deg2Rad) - 0.01f;
        std::vector<float> heights;
        for (const Vector3& p : mesh->positions) {
            EXPECT_GE(Horizontal(p), skyline::NearRadius - 0.01f);
            EXPECT_LE(Horizontal(p), skyline::FarRadius + 0.01f);
            EXPECT_GE(p.y, foot);
            EXPECT_LE(std::atan2(p.y, Horizontal(p)) * Math::Rad2Deg, skyline::TopDegrees);
            heights.push_back(p.y);
        }
        outlines.insert(heights);
        // Every face turned to the middle, or the camera inside would cull it; and all round.
        float lo = 360, hi = 0;
        for (int t = 0; t < mesh->TriangleCount(); ++t) {
            const Vector3 a = mesh->positions[mesh->indices[3 * t]], b = mesh->positions[mesh->indices[3 * t + 1]],
                          c = mesh->positions[mesh->indices[3 * t + 2]];
            // Points from the corner to the axis, level with the ground. The cross product follows
            // the winding, so a positive dot product means that the face looks inward; reversing
            // two indices would flip the sign.
            const Vector3 inward = -Vector3(a.x, 0, a.z);
            ASSERT_GT(glm::dot(glm::cross(b - a, c - a), inward), 0) << "triangle " << t;
            const float angle = Math::WrapAngle(std::atan2(a.z, a.x) * Math::Rad2Deg);
            lo = std::min(lo, angle), hi = std::max(hi, angle);
        }
        EXPECT_LT(lo, 10);
        EXPECT_GT(hi, 350);
    }
    EXPECT_EQ(outlines.size(), worlds.size()) << "each world has its own shapes";
}

TEST_F(SkylineTest, InARaceTheRangesStayCentredOnTheCameraFarFromIt) {
    Boot();
    for (const auto& [world, level] : OnePerWorld()) {
        SCOPED_TRACE(world);
        // The pointer difference is a zero-based index and saved levels count from 1, so the first
        // entry is saved as 1.
        PlayerPrefs::SetInt("Level", static_cast<int>(level - GameAssets::Get().levels.data()) + 1);
        Game().NextLevel();
        RunFor(1.8f);  // past the loading overlay
        Tap("ScreenCTA");
        GameObject* sky = GameObject::Find("Skyline");
        ASSERT_NE(sky, nullptr);
        const MeshRenderer& r = *sky->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r.mesh);
        for (int k = 0; k < 4; ++k) {
            RunFor(1);
            const Vector3 eye = Camera::main()->transform().Position();
            EXPECT_LT(glm::length(sky->transform().Position() - eye), 0.5f);
            float nearest = 1e9f;
            // Vertices are placed by adding the object's position alone, which takes the skyline
            // to be neither turned nor scaled.
            for (const Vector3& p : r.mesh->positions)
                nearest = std::min(nearest, glm::length(sky->transform().Position() + p - eye));
            EXPECT_GT(nearest, skyline::NearRadius * 0.95f);
        }
    }
}
