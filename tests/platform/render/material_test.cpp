// Per-renderer material copies, named colours and the blend rule.
#include <iterator>
#include <string>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "support/engine_fixture.h"

namespace {
// Checks how renderers share, copy and fade materials, and what ends up in the render list.
// Renderer and MainCamera build the objects; the material tests then compare pointers to tell a
// shared material from a renderer's own copy, while the list tests collect items and look at which
// list they are in, their order, alpha and mesh. The red, glass and mesh fields are shared between
// renderers, so a change leaking through one would show in the others.
class MaterialTest : public EngineTest {
protected:
    // The renderer has no mesh yet; tests that expect it in the render list must set one.
    MeshRenderer& Renderer(const std::string& name, MaterialPtr m) {
        auto& r = GameObject::Create(name).AddComponent<MeshRenderer>();
        r.sharedMaterial = std::move(m);
        return r;
    }
    // The main camera, as a new object stands.
    static Camera& MainCamera() {
        auto& g = GameObject::Create("Cam");
        g.tag = "MainCamera";
        return g.AddComponent<Camera>();
    }
    MaterialPtr red = std::make_shared<Material>("Red", Color(1, 0, 0, 1));
    MaterialPtr glass = std::make_shared<Material>("Glass", Color(1, 1, 1, 0.5f));
    MeshPtr mesh = std::make_shared<Mesh>();
};
}  // namespace

TEST_F(MaterialTest, OwnCopyLeavesTheSharedMaterialAndOtherRenderersAlone) {
    auto& a = Renderer("A", red);
    auto& b = Renderer("B", red);
    EXPECT_EQ(a.DrawnMaterial(), red.get()) << "no copy before it is asked for";

    // The first call to material() makes the copy, and from then on the renderer draws that
    // instead of the shared one.
    Material& mine = a.material();
    mine.color = Color(0, 1, 0, 1);
    mine.SetColor(Material::EmissionColor, Color(1, 1, 0, 1));

    EXPECT_EQ(red->color, Color(1, 0, 0, 1));
    EXPECT_EQ(red->GetColor(Material::EmissionColor), Color(0, 0, 0, 1));
    EXPECT_EQ(b.DrawnMaterial(), red.get());
    EXPECT_EQ(a.DrawnMaterial(), &mine);
    EXPECT_EQ(&a.material(), &mine) << "the copy is made once";
    EXPECT_NE(&b.material(), &mine);
    // The copy for B starts from the shared red, not from the green that A's copy was given.
    EXPECT_EQ(b.material().color, Color(1, 0, 0, 1));
}

TEST_F(MaterialTest, SetMaterialReplacesTheDrawnMaterialAndDropsTheCopy) {
    auto& r = Renderer("A", red);
    r.material().color = Color(0, 0, 1, 1);
    // Hides the fixture's glass; the alpha here is 0.3.
    auto glass = std::make_shared<Material>("Glass", Color(1, 1, 1, 0.3f));

    r.SetMaterial(glass);
    EXPECT_EQ(r.sharedMaterial, glass);
    EXPECT_FALSE(r.HasOwnMaterial());
    EXPECT_EQ(r.DrawnMaterial(), glass.get());
    EXPECT_EQ(r.material().color, glass->color) << "a new copy comes from the new material";
    // The material() call just above made a copy again, so the shared glass is no longer what is
    // drawn.
    EXPECT_NE(r.DrawnMaterial(), glass.get());

    r.sharedMaterial = red;  // assigning the field directly also retires the stale copy
    EXPECT_EQ(r.DrawnMaterial(), red.get());
}

TEST_F(MaterialTest, NamedColoursAndBlendRule) {
    Material m("M", Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_FALSE(m.HasProperty("_RimColor"));
    // An unset name reads as transparent black instead of failing, so HasProperty is needed to
    // tell it from a colour set to that value.
    EXPECT_EQ(m.GetColor("_RimColor"), Color(0, 0, 0, 0));

    m.SetColor("_Color", Color(1, 0, 0, 1));
    EXPECT_EQ(m.color, Color(1, 0, 0, 1)) << "_Color is the main colour";
    m.SetColor("_RimColor", Color(0, 1, 0, 1));
    EXPECT_TRUE(m.HasProperty("_RimColor"));
    EXPECT_EQ(m.GetColor("_RimColor"), Color(0, 1, 0, 1));

    EXPECT_FALSE(m.IsBlended());
    // Any alpha below 1 is enough to blend, and the flag below does so even at full alpha.
    m.color.a = 0.99f;
    EXPECT_TRUE(m.IsBlended());
    m.color.a = 1;
    m.transparent = true;
    EXPECT_TRUE(m.IsBlended());
}

TEST_F(MaterialTest, RenderListSkipsHiddenRenderersAndDrawsBlendedFarToNear) {
    Camera& cam = MainCamera();
    auto place = [&](const std::string& name, MaterialPtr m, float z) -> MeshRenderer& {
        auto& r = Renderer(name, std::move(m));
        r.mesh = mesh;
        r.transform().SetPosition({0, 0, z});
        return r;
    };
    place("Solid", red, 5);
    place("Near", glass, 3);
    place("Far", glass, 9);
    // This and the next three each have one reason to be left out: disabled, no mesh, inactive
    // object, masked layer. They stand in front of the camera, so position is not what hides them.
    place("Off", red, 4).SetEnabled(false);
    place("NoMesh", red, 4).mesh = nullptr;
    place("Hidden", red, 4).gameObject().SetActive(false);
    auto& otherLayer = place("OtherLayer", red, 4);
    otherLayer.gameObject().layer = 5;
    // Clears bit 5 and leaves the other layers visible.
    cam.cullingMask = ~(1 << 5);

    auto backend = std::make_unique<NullRenderBackend>();
    backend->collect = true;
    // Taken before the move below empties the pointer; the test still needs to read the frame
    // after handing the backend over.
    NullRenderBackend& null = *backend;
    RenderBackend::Install(std::move(backend));
    RenderBackend::Get().Draw();
    const RenderList& list = null.LastFrame();
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].renderer->gameObject().name, "Solid");
    ASSERT_EQ(list.blended.size(), 2u);
    // Far was created after Near, so creation order would fail here; blended items must go from
    // depth 9 to depth 3 for the nearer to be laid over the farther.
    EXPECT_EQ(list.blended[0].renderer->gameObject().name, "Far");
    EXPECT_EQ(list.blended[1].renderer->gameObject().name, "Near");
    EXPECT_FLOAT_EQ(list.blended[1].depth, 3);
    EXPECT_EQ(null.FramesDrawn(), 1);
    // Puts the collecting backend out of use for later tests. Neither null nor list is read past
    // this point.
    RenderBackend::Install(nullptr);
}

TEST_F(MaterialTest, ARenderersFadeBlendsItAtTheFadedAlphaAndLeavesTheMaterialAlone) {
    MainCamera();
    struct Case {
        const char* name;
        MaterialPtr material;
        float fade;
        bool blended;
        float alpha;
    };
    // The drawn alpha is the material's alpha times the fade held to 0..1: glass at half fade
    // gives 0.5 * 0.5 = 0.25, -1 counts as 0 and 3 as 1. An item is blended when that product is
    // below 1, even if its material is opaque.
    const Case cases[] = {
        {"Whole", red, 1, false, 1}, {"Half", red, 0.5f, true, 0.5f}, {"HalfGlass", glass, 0.5f, true, 0.25f},
        {"Gone", red, 0, false, 0},  {"Below", red, -1, false, 0},    {"Above", red, 3, false, 1}};
    float z = 1;
    for (const Case& c : cases) {
        auto& r = Renderer(c.name, c.material);
        r.mesh = mesh;
        r.fade = c.fade;
        r.transform().SetPosition({0, 0, z++});
    }
    const RenderList list = RenderList::Collect(Camera::main());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RenderList::Item* found = nullptr;
        bool blended = false;
        // Looks through both lists, since the list an item sits in is what tells whether it is
        // blended.
        for (const auto* part : {&list.opaque, &list.blended})
            for (const RenderList::Item& item : *part)
                if (item.renderer->gameObject().name == c.name) found = &item, blended = part == &list.blended;
        if (c.alpha == 0) {
            EXPECT_EQ(found, nullptr) << "a renderer faded out is not drawn";
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(blended, c.blended);
        EXPECT_FLOAT_EQ(found->alpha, c.alpha);
    }
    EXPECT_EQ(red->color.a, 1);
    EXPECT_EQ(glass->color.a, 0.5f);
    // The fade travels with the list item, so no renderer needed a material copy to carry it.
    for (const Case& c : cases) EXPECT_FALSE(GameObject::Find(c.name)->GetComponent<MeshRenderer>()->HasOwnMaterial());
}

// A far mesh stands in for the mesh from its distance ahead on, never nearer or behind.
TEST_F(MaterialTest, RenderListDrawsTheFarMeshFromItsDistanceAheadOn) {
    GameObject& camObj = GameObject::Create("Cam");
    camObj.AddComponent<Camera>();
    const MeshPtr near = MeshBuilder::Box({1, 1, 1}), far = MeshBuilder::Box({0.5f, 0.5f, 0.5f});
    // The distance is signed and the limit inclusive: 40 switches, 39.9 does not, and -50 keeps
    // the near mesh although it is more than 40 away.
    const struct {
        float z;
        bool farDrawn;
    } cases[] = {{-50, false}, {10, false}, {39.9f, false}, {40, true}, {300, true}};
    for (const auto& c : cases) {
        auto& r = Renderer("At" + std::to_string(c.z), red);
        r.mesh = near;
        r.farMesh = far;
        r.farFrom = 40;
        r.transform().SetPosition({0, 0, c.z});
    }
    // Well past 40, but with no far mesh to switch to, it must keep its own.
    auto& plain = Renderer("NoFarMesh", red);
    plain.mesh = near;
    plain.transform().SetPosition({0, 0, 300});
    const RenderList list = RenderList::Collect(camObj.GetComponent<Camera>());
    // The renderer behind the camera is counted too, as collecting does not drop it for its
    // position.
    ASSERT_EQ(list.opaque.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].z);
        // Opaque items are expected in creation order, so index i matches cases[i].
        EXPECT_EQ(list.opaque[i].mesh->get(), cases[i].farDrawn ? far.get() : near.get());
    }
    EXPECT_EQ(list.opaque.back().mesh->get(), near.get());
}
