/*
 * Steps particles on the CPU and brings out new ones. LateUpdate passes the frame's time to
 * Simulate, which ages and moves what is out, drops the expired and then emits by the rate; Play
 * resets the cycle and sends its burst through the same Emit. A system sits in ComponentRegistry
 * from constructor to destructor, which is how All finds it.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"
#include "platform/render/component_registry.h"

namespace {
// Seeds follow construction order, 12346 for the first system, so systems built in the same order
// repeat their effects.
unsigned NextSeed() {
    static unsigned seed = 12345;
    return ++seed;
}
}  // namespace

ParticleSystem::ParticleSystem() : _rng(NextSeed()) {
    drawingOnly = true;  // particles are only seen, and draw on their own random numbers
    ComponentRegistry<ParticleSystem>::Add(this);
}
ParticleSystem::~ParticleSystem() { ComponentRegistry<ParticleSystem>::Remove(this); }

const std::vector<ParticleSystem*>& ParticleSystem::All() { return ComponentRegistry<ParticleSystem>::All(); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play() {
    _playing = _emitting = true;
    _cycleTime = 0;
    _emitDebt = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    _playing = _emitting = false;
    if (clear) Clear();
}

float ParticleSystem::Uniform(float lo, float hi) {
    return lo + (hi - lo) * std::uniform_real_distribution<float>(0.0f, 1.0f)(_rng);
}

Vector3 ParticleSystem::RandomDirection() {
    // Uniform over the spherical cap around +Y.
    const float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * Math::Deg2Rad);
    // Equal steps of height on a unit sphere cover equal areas, so a uniform y spreads directions
    // evenly: 25 degrees gives y from about 0.906 to 1, 180 gives -1 to 1.
    const float y = Uniform(cosMax, 1.0f);
    const float a = Uniform(0.0f, 2.0f * 3.14159265f);
    const float s = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return Vector3(s * std::cos(a), y, s * std::sin(a));
}

void ParticleSystem::Emit(int count) {
    const bool world = simulationSpace == Space::World;
    // Births beyond maxParticles are dropped, not owed to a later step.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        Vector3 offset(0);
        if (shapeRadius > 0) {
            // Draws from the cube until a point falls inside the unit ball, about 1.9 tries on
            // average, which keeps the density even.
            do offset = Vector3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
            while (glm::dot(offset, offset) > 1.0f);
            offset *= shapeRadius;
        }
        const Vector3 dir = RandomDirection();
        Particle p;
        p.position = world ? transform().TransformPoint(offset) : offset;
        p.velocity = (world ? transform().TransformDirection(dir) : dir) * startSpeed;
        p.color = palette.empty() ? startColor : palette[std::uniform_int_distribution<size_t>(0, palette.size() - 1)(_rng)];
        // With startLifetime 2 and lifetimeRandomness 0.25, lives run from 1.5 to 2 seconds. The
        // floor keeps ColorOf and SizeOf from dividing by zero.
        p.lifetime = std::max(1e-3f, startLifetime * (1.0f - Uniform(0.0f, Math::Clamp01(lifetimeRandomness))));
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Local particles move in the object's rotated axes, so world gravity is turned back by the
    // inverse rotation, a unit quaternion's conjugate.
    const Vector3 g = simulationSpace == Space::World ? gravity : glm::conjugate(transform().Rotation()) * gravity;
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Before emission, so the expired make room under maxParticles.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_emitting) {
        _cycleTime += dt;
        float emitTime = dt;
        if (_cycleTime >= duration) {
            if (looping) {
                // A new cycle: its burst now, the rate carries on.
                _cycleTime = std::fmod(_cycleTime, std::max(duration, 1e-3f));
                Emit(burstCount);
            } else {
                // Only the part of the step inside the cycle emits: duration 1 and _cycleTime 1.03
                // after a step of 0.05 leave 0.02.
                emitTime -= _cycleTime - duration;
                _emitting = false;
            }
        }
        // Fractions carry over: rate 10 at dt 0.016 adds 0.16 a step, so the first particle comes
        // on the seventh.
        _emitDebt += emissionRate * std::max(0.0f, emitTime);
        const int n = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(n);
        Emit(n);
    }
    if (_playing && !_emitting && _particles.empty()) _playing = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == Space::World ? p.position : transform().TransformPoint(p.position);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = Math::Clamp01(p.age / p.lifetime);
    const Color &a = lifeStartTint, &b = lifeEndTint;
    return Color(p.color.r * (a.r + (b.r - a.r) * t), p.color.g * (a.g + (b.g - a.g) * t),
                 p.color.b * (a.b + (b.b - a.b) * t), p.color.a * (a.a + (b.a - a.a) * t));
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = Math::Clamp01(p.age / p.lifetime);
    return startSize + (endSize - startSize) * t;
}
