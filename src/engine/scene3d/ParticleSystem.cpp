#include "engine/scene3d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/time/Time.h"
#include "shared/Mathf.h"

namespace sky {

void ParticleSystem::Describe(TypeInfo<ParticleSystem>& t) {
    t.field("emitting", &ParticleSystem::emitting)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burst", &ParticleSystem::burst)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("lifetimeSpread", &ParticleSystem::lifetimeSpread)
        .field("speed", &ParticleSystem::speed)
        .field("speedSpread", &ParticleSystem::speedSpread)
        .field("direction", &ParticleSystem::direction)
        .field("spreadAngle", &ParticleSystem::spreadAngle)
        .field("gravity", &ParticleSystem::gravity)
        .field("drag", &ParticleSystem::drag)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("sizeSpread", &ParticleSystem::sizeSpread)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .property<int>(
            "particleCount", [](const ParticleSystem& p) { return p.particleCount(); },
            [](ParticleSystem&, const int&) {})
        .validate([](const ParticleSystem& p) -> std::string {
            if (p.maxParticles < 1 || p.maxParticles > 20000) return "maxParticles must be 1 to 20000";
            if (!(p.emissionRate >= 0 && p.emissionRate <= 10000)) return "emissionRate must be 0 to 10000";
            if (p.burst < 0) return "burst must not be negative";
            if (!(p.lifetime > 0 && p.lifetime <= 600)) return "lifetime must be above 0 and at most 600";
            for (float share : {p.lifetimeSpread, p.speedSpread, p.sizeSpread})
                if (!(share >= 0 && share <= 1)) return "the spreads must be 0 to 1";
            if (!(p.spreadAngle >= 0 && p.spreadAngle <= 180)) return "spreadAngle must be 0 to 180";
            if (!(p.drag >= 0 && p.drag <= 20)) return "drag must be 0 to 20";
            if (!(p.startSize >= 0 && p.endSize >= 0)) return "sizes must not be negative";
            if (!std::isfinite(p.speed)) return "speed must be a number";
            return {};
        });
}

void ParticleSystem::Awake() {
    particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 1, 20000)));
    rng_ = static_cast<std::uint32_t>(Random::Range(1, 0x7fffffff));
}

float ParticleSystem::random01() {
    // xorshift32: cheap, and this system's own sequence.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::OnEnable() {
    placed_ = false;
    owed_ = 0;
    if (burst > 0) Emit(burst);
}

void ParticleSystem::birth(Vector3 at, Vector3 dir, Vector3 side, Vector3 up) {
    if (static_cast<int>(particles_.size()) >=
        std::min(maxParticles, static_cast<int>(particles_.capacity())))
        return;
    // A direction inside the cone: uniform over the cap's solid angle.
    const float cosMax = std::cos(spreadAngle * Mathf::Deg2Rad);
    const float c = 1.0f - random01() * (1.0f - cosMax);
    const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
    const float phi = random01() * 2.0f * Mathf::PI;
    const Vector3 d = dir * c + side * (s * std::cos(phi)) + up * (s * std::sin(phi));
    Particle p;
    p.position = at;
    p.velocity = d * (speed * (1.0f + speedSpread * (random01() * 2.0f - 1.0f)));
    p.lifetime = lifetime * (1.0f + lifetimeSpread * (random01() * 2.0f - 1.0f));
    if (p.lifetime <= 0) p.lifetime = lifetime;
    p.sizeScale = 1.0f + sizeSpread * (random01() * 2.0f - 1.0f);
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    if (particles_.capacity() == 0)
        particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 1, 20000)));
    const Transform* t = transform();
    Vector3 dir = t->TransformDirection(direction);
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3(0, 1, 0);
    const Vector3 helper = std::fabs(dir.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 side = Vector3::Cross(helper, dir).normalized();
    const Vector3 up = Vector3::Cross(dir, side);
    const Vector3 here = t->position();
    for (int i = 0; i < count; ++i) birth(here, dir, side, up);
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    // Age and move; the dead leave by swapping with the last (order does not matter).
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }

    const Transform* t = transform();
    const Vector3 here = t->position();
    const Vector3 from = placed_ ? lastPosition_ : here;
    lastPosition_ = here;
    placed_ = true;
    if (!emitting || emissionRate <= 0) return;
    owed_ += emissionRate * dt;
    const int due = static_cast<int>(owed_);
    if (due <= 0) return;
    owed_ -= static_cast<float>(due);
    Vector3 dir = t->TransformDirection(direction);
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3(0, 1, 0);
    const Vector3 helper = std::fabs(dir.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 side = Vector3::Cross(helper, dir).normalized();
    const Vector3 up = Vector3::Cross(dir, side);
    for (int i = 0; i < due; ++i) {
        // Spread along the way the emitter came this frame, the oldest first,
        // and aged by the part of the frame since its birth.
        const float f = (static_cast<float>(i) + 1.0f) / static_cast<float>(due);
        const std::size_t before = particles_.size();
        birth(Vector3::Lerp(from, here, f), dir, side, up);
        if (particles_.size() > before) {
            Particle& p = particles_.back();
            p.age = (1.0f - f) * dt;
            p.position += p.velocity * p.age;
        }
    }
}

SKY_COMPONENT(ParticleSystem)

}  // namespace sky
