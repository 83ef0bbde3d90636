// Clouds as the levels build them fade in from far away and out as the camera comes close or
// passes inside, by the renderers' drawing fade alone: the alpha the cloud rules set stays.
#include <algorithm>

#include "core/tags.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "support/game_fixture.h"
#include "track/camera_manager.h"
#include "track/camera_shake.h"

namespace {
class SoftCloudsTest : public GameTest {
protected:
    // Holds the camera where the test puts it.
    static void StillCamera() {
        for (auto* rig : {GameObject::Find("CameraRig"), GameObject::Find("CameraShake")})
            if (rig)
                for (Component* c : rig->GetComponents<Component>()) c->SetEnabled(false);
    }
    static float RuleAlpha(const GameObject& cloud) {
        const float d = cloud.transform().Position().x - 15 - GameObject::Find(names::WheelBlue)->transform().Position().x;
        return std::clamp((100 - d) * 0.01f, 0.0f, 0.2f);
    }
};
}  // namespace

TEST_F(SoftCloudsTest, TheCloudFadesByTheCamerasDistanceAndKeepsTheRulesAlpha) {
    Boot();  // the first level, whose gap has a cloud
    GameObject* cloud = GameObject::FindWithTag(tags::Cloud);
    ASSERT_NE(cloud, nullptr);
    StillCamera();
    const MeshRenderer& r = *cloud->GetComponent<MeshRenderer>();
    const Vector3 top = cloud->transform().Position() + Vector3(0, r.mesh->BoundsMax().y, 0);
    struct Case {
        const char* where;
        Vector3 camera;
        float lo, hi;  // the fade expected
    };
    const Case cases[] = {
        {"far beyond sight", top + Vector3(-400, 40, 0), 0, 0},  {"coming into sight", top + Vector3(0, 90, 0), 0.4f, 0.6f},
        {"at a middle distance", top + Vector3(0, 30, 0), 1, 1}, {"close over it", top + Vector3(0, 4.25f, 0), 0.4f, 0.6f},
        {"inside it", cloud->transform().Position(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Camera::main()->transform().SetPosition(c.camera);
        Frames(1);
        EXPECT_GE(r.fade, c.lo);
        EXPECT_LE(r.fade, c.hi);
        EXPECT_FLOAT_EQ(r.DrawnMaterial()->color.a, RuleAlpha(*cloud)) << "the rule's alpha is untouched";
    }
}

TEST_F(SoftCloudsTest, ScenicCloudsFadeInFromFarAway) {
    Boot();
    StillCamera();
    std::vector<GameObject*> clouds;
    for (int k = 0; GameObject* g = GameObject::Find("Cloud_Deco_" + std::to_string(k)); ++k) clouds.push_back(g);
    ASSERT_FALSE(clouds.empty());
    for (GameObject* c : clouds) {
        SCOPED_TRACE(c->name);
        const MeshRenderer& r = *c->GetComponent<MeshRenderer>();
        Camera::main()->transform().SetPosition(c->transform().Position() + Vector3(0, 200, 0));
        Frames(1);
        EXPECT_EQ(r.fade, 0);
        Camera::main()->transform().SetPosition(c->transform().Position() + Vector3(0, 30, 0));
        Frames(1);
        EXPECT_EQ(r.fade, 1);
    }
}
