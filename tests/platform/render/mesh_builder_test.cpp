// Generated shapes: closed, facing outwards, flat-shaded; track strips with their stripes.
#include <cmath>

#include "platform/render/mesh_builder.h"
#include "platform/render/track_strip.h"
#include "support/engine_fixture.h"

namespace {
constexpr float Pi = 3.14159265358979f;

// Signed volume by the divergence theorem: positive when every face winds to face outwards.
float SignedVolume(const Mesh& m) {
    // Each term is the signed volume of the tetrahedron from the origin to one triangle. On a
    // closed mesh the parts outside the shape cancel, so the result does not depend on where the
    // origin lies.
    double v = 0;
    // Three indices are read at a time, so a count that is not a multiple of three would read past
    // the end.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;  // positive when cross(b - a, c - a) points out
    }
    return static_cast<float>(v);
}

// Every vertex normal is its triangle's face normal (flat shading, no smoothing across edges).
void ExpectFlat(const Mesh& m) {
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        // A triangle without area has a zero cross product, which normalises to NaN. The
        // comparison below then fails, so degenerate faces are reported too.
        const Vector3 n = glm::normalize(glm::cross(b - a, c - a));
        // ASSERT_GT leaves only this helper, so a bad mesh gives one message and the calling test
        // goes on.
        for (int k = 0; k < 3; ++k)
            ASSERT_GT(glm::dot(m.normals[m.indices[i + k]], n), 0.999f) << m.name << " tri " << i / 3;
    }
}

// Area of a regular polygon with n corners at distance r: n triangles of 0.5 * r * r * sin(2 * Pi
// / n). For r 0.5 and n 8 that is about 0.707, against 0.785 for the full circle, so faceted
// shapes need this and not the circle's area.
float PolygonArea(float r, int n) { return 0.5f * n * r * r * std::sin(2 * Pi / n); }

struct ShapeCase {
    const char* name;
    MeshPtr mesh;
    float volume;  // 0: only its sign is known
};
}  // namespace

TEST(MeshBuilderTest, ClosedShapesFaceOutwardsWithTheRightVolume) {
    // Expected volumes are those of the faceted shapes. The cone is base area times height over
    // three: 2.598 * 3 / 3 for six sides at radius 1.
    const ShapeCase cases[] = {
        {"box", MeshBuilder::Box({2, 3, 4}), 24},
        {"cylinder", MeshBuilder::Cylinder(0.5f, 2, 8), PolygonArea(0.5f, 8) * 2},
        {"cone", MeshBuilder::Cone(1, 3, 6), PolygonArea(1, 6) * 3 / 3},
        {"sphere", MeshBuilder::Sphere(1, 12, 6), 0},
        {"diamond", MeshBuilder::Diamond(0.5f, 1, 8), 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(c.mesh->Validate());
        EXPECT_FALSE(c.mesh->HasColors());
        ExpectFlat(*c.mesh);
        const float v = SignedVolume(*c.mesh);
        // The tolerance is relative, one part in ten thousand: 0.0024 for the box of 24.
        if (c.volume > 0)
            EXPECT_NEAR(v, c.volume, 1e-4f * c.volume);
        else
            EXPECT_GT(v, 0);
    }
    // Flat facets cut inside the ball they approximate, so the volume must stay under 4.19 but
    // above 80 percent of it, about 3.35.
    const float sphere = SignedVolume(*MeshBuilder::Sphere(1, 12, 6));
    EXPECT_LT(sphere, 4.0f / 3.0f * Pi);
    EXPECT_GT(sphere, 0.8f * 4.0f / 3.0f * Pi);
}

TEST(MeshBuilderTest, RoundShadingFollowsCurvedSurfacesAndKeepsFlatFacesHard) {
    struct RoundCase {
        const char* name;
        void (*add)(MeshBuilder&);
        // The normal a round vertex should have at point p.
        Vector3 (*round)(Vector3 p);
    };
    const RoundCase cases[] = {
        {"sphere",
         [](MeshBuilder& b) {
             b.AddSphere({0, 0, 0}, 1, 8, 4);
         },
         [](Vector3 p) { return p; }},
        {"cylinder",
         [](MeshBuilder& b) {
             b.AddCylinder({0, 0, 0}, 0.5f, 2, 8);
         },
         [](Vector3 p) { return Vector3(p.x, 0, p.z); }},
        // Height 2 over radius 1: the side leans at a slope of one in two.
        {"cone",
         [](MeshBuilder& b) {
             b.AddCone({0, 0, 0}, 1, 2, 6);
         },
         [](Vector3 p) {
             // The side runs from radius 1 at the base to height 2 on the axis, direction (-1, 2),
             // so its normal has 2 parts outwards to 1 part up. On the axis there is no outward
             // direction, and the zero vector marks that for the loop below.
             return glm::length(Vector3(p.x, 0, p.z)) > 1e-4f
                        ? glm::normalize(Vector3(p.x, 0, p.z)) * 2.0f + Vector3(0, 1, 0)
                        : Vector3(0);
         }},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshBuilder b;
        b.SetRound(true);
        c.add(b);
        // Taken between the two shapes: vertices from this index on belong to the box, which was
        // added with rounding off and must stay flat although it shares the mesh.
        const int roundEnd = b.VertexCount();
        b.SetRound(false);
        b.AddBox({0, 5, 0}, {1, 1, 1});
        const MeshPtr m = b.Build(c.name);
        ASSERT_NO_THROW(m->Validate());
        EXPECT_GT(SignedVolume(*m), 0) << "the same faces, still facing out";
        int round = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const Vector3 a = m->positions[m->indices[i]], bb = m->positions[m->indices[i + 1]],
                          cc = m->positions[m->indices[i + 2]];
            const Vector3 face = glm::normalize(glm::cross(bb - a, cc - a));
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = m->indices[i + k];
                const Vector3 n = m->normals[v];
                EXPECT_NEAR(glm::length(n), 1, 1e-4f);
                // A dot product of 0.2 lets smoothing tilt a normal up to about 78 degrees from
                // its face.
                EXPECT_GT(glm::dot(n, face), 0.2f) << "a normal never turns against its face, tri " << i / 3;
                const bool cap = std::abs(face.y) > 0.999f;  // a cylinder's or a cone's flat end
                if (static_cast<int>(v) >= roundEnd || cap) {
                    EXPECT_GT(glm::dot(n, face), 0.999f) << "flat faces keep their hard edges, tri " << i / 3;
                    continue;
                }
                const Vector3 want = c.round(m->positions[v]);
                // Normalising a zero vector would give NaN and fail the check, so the apex is
                // passed over here.
                if (glm::length(want) < 1e-4f) continue;  // the cone's apex: its face's own middle
                EXPECT_GT(glm::dot(n, glm::normalize(want)), 0.9999f) << "tri " << i / 3;
                ++round;
            }
        }
        // Without this count a shape whose vertices were all skipped would pass unchecked.
        EXPECT_GT(round, 0);
    }
}

TEST(MeshBuilderTest, AppendTransformsAndKeepsFrontsUnderMirroring) {
    MeshBuilder b;
    b.SetColor(Color(1, 0, 0, 1));
    // The scale applies first, then the move: the unit box becomes 2 wide around x = 5, so it
    // spans 4 to 6. The negative factor mirrors it, which would turn the volume to -2 if the
    // triangles kept their winding.
    b.Append(*MeshBuilder::Box({1, 1, 1}), glm::scale(glm::translate(Matrix4(1), {5, 0, 0}), {-2, 1, 1}));
    auto m = b.Build("Mirrored");
    ExpectFlat(*m);
    EXPECT_NEAR(SignedVolume(*m), 2, 1e-4f);
    EXPECT_NEAR(m->BoundsMin().x, 4, 1e-5f);
    EXPECT_NEAR(m->BoundsMax().x, 6, 1e-5f);
    ASSERT_TRUE(m->HasColors());
    // Box meshes carry no colours of their own, so the appended vertices take the builder's
    // current one.
    EXPECT_EQ(m->colors[0], Color(1, 0, 0, 1));
}

TEST(MeshBuilderTest, ValidateNamesTheBrokenPart) {
    Mesh m;
    m.name = "Broken";
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Reusing the positions gives one normal for each vertex, so the counts agree.
    m.normals = m.positions;
    // Three vertices allow indices 0 to 2, so 3 points past the end; the next case has two
    // indices, which make no whole triangle.
    m.indices = {0, 1, 3};
    EXPECT_THROW(m.Validate(), std::invalid_argument);
    m.indices = {0, 1};
    EXPECT_THROW(m.Validate(), std::invalid_argument);
    // The indices are made valid again before one colour is set against three vertices.
    m.indices = {0, 1, 2};
    m.colors = {Color()};
    EXPECT_THROW(m.Validate(), std::invalid_argument);
    EXPECT_THROW(MeshBuilder::Cylinder(1, 1, 2), std::invalid_argument);
}

TEST(TrackStripTest, StraightStripHasItsSurfaceOnTopStripesAtTheBordersAndClosesAsABlock) {
    TrackStrip strip = TrackStrip::Along({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 2);
    strip.thickness = 0.5f;
    strip.edgeWidth = 0.5f;
    strip.surfaceColor = Color(1, 1, 1, 1);
    strip.edgeColor = Color(1, 0, 0, 1);
    // The underside closes the block; the volume below is only meaningful for a closed mesh.
    strip.bottom = true;
    EXPECT_NEAR(glm::distance(strip.RightAt(1), Vector3(0, 0, -1)), 0, 1e-6f) << "facing +X, right is -Z";

    auto m = strip.Build();
    m->Validate();
    ExpectFlat(*m);
    // Length 20, full width 4 from a half width of 2, thickness 0.5: a volume of 40.
    EXPECT_NEAR(SignedVolume(*m), 20 * 4 * 0.5f, 1e-3f);
    EXPECT_NEAR(m->BoundsMax().y, 0, 1e-6f);
    EXPECT_NEAR(m->BoundsMin().y, -0.5f, 1e-6f);
    int stripeVerts = 0, surfaceVerts = 0;
    for (int i = 0; i < m->VertexCount(); ++i) {
        if (m->normals[i].y < 0.999f) continue;  // sides, caps, bottom
        const float z = std::fabs(m->positions[i].z);
        // Stripes start at 2 - 0.5 = 1.5 from the centre line. Both colours have vertices on that
        // border, so both comparisons include it.
        if (m->colors[i] == strip.edgeColor) {
            ++stripeVerts;
            EXPECT_GE(z, 1.5f - 1e-5f);
        } else {
            ++surfaceVerts;
            EXPECT_EQ(m->colors[i], strip.surfaceColor);
            EXPECT_LE(z, 1.5f + 1e-5f);
        }
    }
    EXPECT_GT(stripeVerts, 0);
    EXPECT_GT(surfaceVerts, 0);
}

TEST(TrackStripTest, BendGetsAMitredJointAndBadInputIsRefused) {
    // A 90 degree bend: the middle section's right is halfway between the two segments'.
    TrackStrip bend = TrackStrip::Along({{0, 0, 0}, {10, 0, 0}, {10, 0, -10}}, 1);
    // The first segment's right is (0, 0, -1) and the second's (-1, 0, 0); their normalised sum
    // has -0.707 in x and z.
    const Vector3 r = bend.RightAt(1);
    EXPECT_NEAR(r.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(r.z, -std::sqrt(0.5f), 1e-5f);
    auto m = bend.Build();
    EXPECT_NO_THROW(m->Validate());
    // The outer corner of the joint keeps a full half width from both segments' centre lines.
    EXPECT_NEAR(m->BoundsMax().x, 11, 1e-4f);
    // The half width of 1 is stretched by the square root of 2 along (0.707, 0.707), which puts
    // the outer corner at x = 11, z = 1.
    EXPECT_NEAR(m->BoundsMax().z, 1, 1e-4f);

    // One point or two equal ones give no direction, and a zero half width no surface. Each
    // statement spans Along and Build, so either may throw.
    EXPECT_THROW(TrackStrip::Along({{0, 0, 0}}, 1).Build(), std::invalid_argument);
    EXPECT_THROW(TrackStrip::Along({{0, 0, 0}, {0, 0, 0}}, 1).Build(), std::invalid_argument);
    EXPECT_THROW(TrackStrip::Along({{0, 0, 0}, {1, 0, 0}}, 0).Build(), std::invalid_argument);
}
