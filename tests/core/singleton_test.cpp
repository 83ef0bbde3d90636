// Managers exist once; duplicates remove their whole object; a level's manager goes with it.
#include "core/singleton_base_class.h"
#include "support/engine_fixture.h"

namespace {
int customAwakes = 0;
class TestManager : public SingletonBaseClass<TestManager> {
protected:
    void AwakeCustom() override { ++customAwakes; }
};
// Has no behaviour of its own; it shows whether other components on the duplicate's object go too.
struct Passenger : Component {};
}  // namespace

class SingletonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The counter is a global and would otherwise carry over from the previous test.
        customAwakes = 0;
    }
};

TEST_F(SingletonTest, FirstRegisteredStaysAndDuplicateObjectIsDestroyedWhole) {
    auto& first = GameObject::Create("First").AddComponent<TestManager>();
    GameObject& dup = GameObject::Create("Dup");
    auto& passenger = dup.AddComponent<Passenger>();
    Ref<Passenger> passengerRef(passenger);
    GameObject& child = GameObject::Create("DupChild", &dup.transform());
    Ref<GameObject> childRef(child);
    // The duplicate is found and destroyed during this call, so dup, passenger and child must not
    // be used afterwards; the Refs can still be asked and read as empty.
    dup.AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance.Get(), &first);
    // The duplicate never gets as far as its own AwakeCustom.
    EXPECT_EQ(customAwakes, 1);
    EXPECT_FALSE(passengerRef);
    EXPECT_FALSE(childRef);
}

TEST_F(SingletonTest, LevelManagerGoesWithItsSceneAndTheNextOneRegisters) {
    Engine::Get().SetSceneList({{"a", [] { GameObject::Create("M").AddComponent<TestManager>(); }},
                                {"b", [] { GameObject::Create("M").AddComponent<TestManager>(); }}});
    Engine::Get().Boot(0);
    Frames(1);
    TestManager* inA = TestManager::Instance.Get();
    ASSERT_NE(inA, nullptr);
    SceneManager::LoadScene(1);
    // The load waits for the next frame, so the old manager is still registered here.
    EXPECT_TRUE(TestManager::Instance);
    Frames(1);
    ASSERT_TRUE(TestManager::Instance);
    EXPECT_EQ(customAwakes, 2);
    EXPECT_EQ(TestManager::Instance->gameObject().GetScene()->buildIndex, 1);
}
