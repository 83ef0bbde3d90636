// The CPU side of particle effects: bursts, rates, one-shot cycles, world space, and no
// effect on the game's random sequence.
#include "platform/engine/random.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "support/engine_fixture.h"

namespace {
class ParticleSystemTest : public EngineTest {
protected:
    // A quiet starting point: no rate, no speed and one second of life, so each test turns on only
    // what it measures.
    ParticleSystem& Make() {
        auto& p = GameObject::Create("FX").AddComponent<ParticleSystem>();
        p.emissionRate = 0;
        p.startLifetime = 1;
        p.startSpeed = 0;
        return p;
    }
};
}  // namespace

TEST_F(ParticleSystemTest, BurstAtPlayThenTheRateWhileEmitting) {
    auto& p = Make();
    p.burstCount = 5;
    p.emissionRate = 30;
    p.startLifetime = 10;
    p.duration = 100;
    EXPECT_FALSE(p.IsPlaying());
    Frames(5);
    EXPECT_EQ(p.ParticleCount(), 0) << "nothing before Play";
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    // The burst comes out within Play itself, before a frame has run.
    EXPECT_EQ(p.ParticleCount(), 5);
    RunFor(1.0f);
    // The burst of 5 plus 30 in one second. A lifetime of 10 and a duration of 100 keep deaths and
    // a second burst out of the count; the tolerance covers a particle falling on a frame's edge.
    EXPECT_NEAR(p.ParticleCount(), 35, 1);
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    const int out = p.ParticleCount();
    Frames(30);
    EXPECT_EQ(p.ParticleCount(), out) << "stopping ends emission, not the particles out";
    // With true, the particles already out are removed as well, so nothing is left alive.
    p.Stop(true);
    EXPECT_FALSE(p.IsAlive());
}

TEST_F(ParticleSystemTest, OneShotCycleEndsWhenItsParticlesHaveDied) {
    auto& p = Make();
    p.looping = false;
    p.duration = 0.5f;
    p.burstCount = 3;
    p.startLifetime = 0.25f;
    p.Play();
    // At 0.2 seconds the particles live, at 0.3 they are past their 0.25, and at 0.6 the cycle of
    // 0.5 is over too.
    RunFor(0.2f);
    EXPECT_EQ(p.ParticleCount(), 3);
    RunFor(0.1f);
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_TRUE(p.IsPlaying()) << "the cycle still runs";
    RunFor(0.3f);
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(ParticleSystemTest, LoopingCycleBurstsAgainAndTheCapHolds) {
    auto& p = Make();
    p.duration = 0.5f;
    p.burstCount = 4;
    p.startLifetime = 10;
    p.maxParticles = 10;
    p.Play();
    // Bursts fall at 0 and 0.5, making 8. The third, at 1.0, would make 12 and is cut to the cap
    // of 10; the long lifetime means none has died by then.
    RunFor(0.55f);
    EXPECT_EQ(p.ParticleCount(), 8);
    RunFor(0.5f);
    EXPECT_EQ(p.ParticleCount(), 10);
}

TEST_F(ParticleSystemTest, PlayOnAwakeBurstsEachTimeTheEffectIsSwitchedOn) {
    auto& holder = GameObject::Create("Confetti");
    // Switched off before the component is added, so all the fields are set by the time the effect
    // first becomes active.
    holder.SetActive(false);
    auto& p = holder.AddComponent<ParticleSystem>();
    p.playOnAwake = true;
    p.burstCount = 6;
    p.emissionRate = 0;
    p.startLifetime = 0.1f;
    Frames(2);
    EXPECT_FALSE(p.IsPlaying());
    for (int round = 0; round < 2; ++round) {
        holder.SetActive(true);
        EXPECT_EQ(p.ParticleCount(), 6);
        RunFor(1.5f);
        // Nothing may be left from this round, so the six counted in the next one are new.
        EXPECT_FALSE(p.IsAlive());
        holder.SetActive(false);
    }
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingEmitterAndAgeIntoTheEndLook) {
    auto& p = Make();
    p.startSpeed = 2;
    p.coneAngle = 0;
    p.startSize = 1;
    p.endSize = 0;
    p.startColor = Color(1, 0, 0, 1);
    p.lifeEndTint = Color(0, 1, 1, 0);
    p.transform().SetPosition({3, 0, 0});
    p.Emit(1);
    p.transform().SetPosition({100, 0, 0});
    // Half a second at speed 2 moves the particle 1 up from where it was emitted, not from the
    // emitter's new place. It is also half of its one-second life.
    p.Simulate(0.5f);
    ASSERT_EQ(p.ParticleCount(), 1);
    const auto& q = p.Particles()[0];
    EXPECT_NEAR(glm::distance(p.WorldPosition(q), Vector3(3, 1, 0)), 0, 1e-4f) << "flies up along local +Y";
    // Halfway between size 1 and 0. The tint is halfway from white to (0, 1, 1, 0), so it
    // multiplies red and alpha by 0.5, while green stays 0 times 1.
    EXPECT_NEAR(p.SizeOf(q), 0.5f, 1e-5f);
    EXPECT_NEAR(p.ColorOf(q).r, 0.5f, 1e-5f);
    EXPECT_NEAR(p.ColorOf(q).g, 0, 1e-5f) << "a tint cannot add a colour the particle lacks";
    EXPECT_NEAR(p.ColorOf(q).a, 0.5f, 1e-5f);

    p.simulationSpace = ParticleSystem::Space::Local;
    // Removes the particle emitted in world space, so the next one read is emitted under the local
    // setting.
    p.Clear();
    p.Emit(1);
    p.transform().SetPosition({200, 0, 0});
    EXPECT_NEAR(p.WorldPosition(p.Particles()[0]).x, 200, 1e-4f) << "local particles follow the emitter";
}

TEST_F(ParticleSystemTest, EffectsDoNotConsumeTheGameRandomSequence) {
    Random::InitState(7);
    const float expected = Random::Value();
    // The same seed again: the next value must equal the one just drawn, unless the effect takes
    // numbers from this sequence in between.
    Random::InitState(7);
    auto& p = Make();
    p.shapeRadius = 1;
    p.coneAngle = 180;
    p.lifetimeRandomness = 0.5f;
    p.palette = {Color(1, 0, 0, 1), Color(0, 1, 0, 1)};
    p.Emit(50);
    p.Simulate(0.1f);
    EXPECT_EQ(Random::Value(), expected);
    int red = 0;
    for (const auto& q : p.Particles()) {
        // Start speed is 0, so the distance from the emitter comes from the spawn shape alone and
        // stays within its radius of 1.
        EXPECT_LE(glm::length(q.position - p.transform().Position()), 1.0f + 1e-5f);
        EXPECT_TRUE(q.color == p.palette[0] || q.color == p.palette[1]);
        red += q.color == p.palette[0];
    }
    EXPECT_GT(red, 0);
    EXPECT_LT(red, 50) << "both palette colours are used";
}

TEST(RenderSettingsTest, FogFadesWithDistanceAndResetRestoresTheDefaults) {
    RenderSettings::fogDensity = 0.01f;
    EXPECT_FLOAT_EQ(RenderSettings::FogVisibility(0), 1);
    // Density 0.01 over distance 100 gives exp(-1), about 0.368.
    EXPECT_NEAR(RenderSettings::FogVisibility(100), std::exp(-1.0f), 1e-6f);
    EXPECT_LT(RenderSettings::FogVisibility(200), RenderSettings::FogVisibility(100));
    RenderSettings::fog = false;
    EXPECT_FLOAT_EQ(RenderSettings::FogVisibility(1000), 1);
    // The settings are static and outlive the test, so this also keeps the changed fog from
    // reaching later ones.
    RenderSettings::Reset();
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_NE(RenderSettings::fogDensity, 0.01f);
}
