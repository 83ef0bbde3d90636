#pragma once
// A cheap CPU particle effect stepped in game time; the renderer draws each particle as a
// camera-facing quad of its size and colour. Randomness comes from the system's own
// generator, so effects never shift the game's shared random sequence.
#include <random>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class ParticleSystem : public Component {
public:
    enum class Space { World, Local };
    struct Particle {
        Vector3 position;  // in simulationSpace
        Vector3 velocity;
        Color color;  // its start colour
        float age = 0;
        float lifetime = 1;
    };

    // Settings
    Color startColor{1, 1, 1, 1};
    std::vector<Color> palette;  // when set, each particle starts with one of these instead (confetti)
    // The start colour is multiplied by a tint running from the first to the second over a
    // particle's life: by default it fades out.
    Color lifeStartTint{1, 1, 1, 1};
    Color lifeEndTint{1, 1, 1, 0};
    float emissionRate = 10;  // particles per second while emitting
    int burstCount = 0;       // emitted at once when a cycle starts
    float startLifetime = 1;
    float lifetimeRandomness = 0;  // fraction of startLifetime taken off at random
    float startSpeed = 1;
    float startSize = 0.2f;
    float endSize = 0.2f;
    float shapeRadius = 0;     // particles start inside this sphere around the object
    float coneAngle = 25;      // degrees around local +Y in which they fly off; 180 every way
    Vector3 gravity{0, 0, 0};  // world units per second squared, world axes
    float duration = 1;        // length of one emission cycle
    bool looping = true;
    bool playOnAwake = false;  // plays each time the object is switched on
    int maxParticles = 200;
    Space simulationSpace = Space::World;

    ParticleSystem();
    ~ParticleSystem() override;

    // Starts a fresh cycle (the burst, then the rate); particles already out keep going.
    void Play();
    // Stops emitting; with clear the particles out vanish too.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    void Emit(int count);
    // Playing from Play until Stop, or until a one-shot cycle is over and its particles gone.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    // Any particle still out.
    bool IsAlive() const { return !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    Vector3 WorldPosition(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // One step of dt seconds (the hook calls it with the frame's game time).
    void Simulate(float dt);

    static const std::vector<ParticleSystem*>& All();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    float Uniform(float lo, float hi);
    Vector3 RandomDirection();

    std::vector<Particle> _particles;
    std::minstd_rand _rng;
    float _cycleTime = 0;
    float _emitDebt = 0;
    bool _playing = false;
    bool _emitting = false;
};
