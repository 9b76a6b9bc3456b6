/*
 * Emits and retires particles without stepping them: each stores its origin, starting velocity,
 * birth time and lifetime, and its position and velocity are computed from its age when asked for.
 * Awake reserves storage and seeds the random sequence, OnEnable resets the emission state and may
 * fire the burst, and Update turns elapsed time into births along the emitter's path. Emit and
 * Update both create particles through birth, which enforces the cap. Particle order carries no
 * meaning.
 */
#include "engine/scene3d/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
        // Only the living count for a reader.
        .property<int>(
            "particleCount", [](const ParticleSystem& p) { return p.liveCount(); },
            [](ParticleSystem&, const int&) {})
        .validate([](const ParticleSystem& p) -> std::string {
            // The same limits as the clamp in Awake, which sizes the storage.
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
    // The range starts at 1 because xorshift never leaves zero: a zero seed would make each draw
    // 0.
    rng_ = static_cast<std::uint32_t>(Random::Range(1, 0x7fffffff));
}

float ParticleSystem::random01() {
    // xorshift32: cheap, and this system's own sequence.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result is at
    // least 0 and stays below 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::OnEnable() {
    // Forgets the previous position, so an emitter moved while disabled does not trail particles
    // from its old place.
    placed_ = false;
    // Set one interval back so that a sweep is already allowed at time 0.
    lastSweep_ = -kSweepInterval;
    owed_ = 0;
    if (burst > 0) Emit(burst);
}

void ParticleSystem::sweep(float now) {
    lastSweep_ = now;
    // Stays infinite when nobody survives, so the next birth sets the time of the first death.
    float next = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < particles_.size();) {
        const float death = particles_[i].born + particles_[i].lifetime;
        if (now >= death) {
            particles_[i] = particles_.back();
            particles_.pop_back();
            // The index is not advanced: the particle just moved into this slot still has to be
            // checked.
            continue;
        }
        next = std::min(next, death);
        ++i;
    }
    nextDeath_ = next;
}

void ParticleSystem::birth(Vector3 at, Vector3 dir, Vector3 side, Vector3 up) {
    // Bounded by the reserved capacity, so push_back never reallocates. Lowering maxParticles
    // while running takes effect at once, but raising it beyond what was reserved does not.
    const int cap = std::min(maxParticles, static_cast<int>(particles_.capacity()));
    // Full: the dead waiting for the next sweep give up their places first
    // (once a frame at most).
    const float now = Time::time();
    if (static_cast<int>(particles_.size()) >= cap && now >= nextDeath_ && now != lastSweep_) sweep(now);
    if (static_cast<int>(particles_.size()) >= cap) return;
    // A direction inside the cone: uniform over the cap's solid angle.
    const float cosMax = std::cos(spreadAngle * Mathf::Deg2Rad);
    // Drawing the cosine evenly is what makes the directions uniform. For a spreadAngle of 60
    // degrees cosMax is 0.5, so c runs from 1 on the axis down to 0.5 at the rim.
    const float c = 1.0f - random01() * (1.0f - cosMax);
    const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
    const float phi = random01() * 2.0f * Mathf::PI;
    const Vector3 d = dir * c + side * (s * std::cos(phi)) + up * (s * std::sin(phi));
    Particle p;
    p.origin = at;
    // random01() * 2 - 1 lies between -1 and 1: a speed of 10 with a spread of 0.2 gives 8 to 12.
    p.velocity = d * (speed * (1.0f + speedSpread * (random01() * 2.0f - 1.0f)));
    p.born = Time::time();
    p.lifetime = lifetime * (1.0f + lifetimeSpread * (random01() * 2.0f - 1.0f));
    // A spread of 1 with a draw of 0 would give no lifetime at all; such a particle gets the
    // unvaried one.
    if (p.lifetime <= 0) p.lifetime = lifetime;
    p.sizeScale = 1.0f + sizeSpread * (random01() * 2.0f - 1.0f);
    nextDeath_ = particles_.empty() ? p.born + p.lifetime : std::min(nextDeath_, p.born + p.lifetime);
    particles_.push_back(p);
}

bool ParticleSystem::alive(const Particle& p) const {
    return Time::time() < p.born + p.lifetime;
}

int ParticleSystem::liveCount() const {
    const float now = Time::time();
    int n = 0;
    // Counts by time rather than by list size, as the dead stay in the list until a sweep.
    for (const Particle& p : particles_) n += now < p.born + p.lifetime;
    return n;
}

float ParticleSystem::ageOf(const Particle& p) const {
    return std::max(0.0f, Time::time() - p.born);
}

float ParticleSystem::lifeOf(const Particle& p) const {
    return p.lifetime > 0 ? Mathf::Clamp01(ageOf(p) / p.lifetime) : 1.0f;
}

// Under gravity g and drag k (dv/dt = g - k v): v(t) = g/k + (v0 - g/k) e^(-kt),
// x(t) = x0 + (g/k) t + (v0 - g/k)(1 - e^(-kt)) / k; without drag the usual parabola.
Vector3 ParticleSystem::positionOf(const Particle& p) const {
    const float t = ageOf(p);
    // Drag this small takes the plain parabola, since the formula below divides by it.
    if (drag <= 1e-6f) return p.origin + p.velocity * t + gravity * (0.5f * t * t);
    // The speed at which drag balances gravity: -10 with a drag of 2 settles at -5. Both are read
    // at call time, so changing either also moves particles already in flight.
    const Vector3 terminal = gravity / drag;
    return p.origin + terminal * t + (p.velocity - terminal) * ((1.0f - std::exp(-drag * t)) / drag);
}

Vector3 ParticleSystem::velocityOf(const Particle& p) const {
    const float t = ageOf(p);
    if (drag <= 1e-6f) return p.velocity + gravity * t;
    const Vector3 terminal = gravity / drag;
    return terminal + (p.velocity - terminal) * std::exp(-drag * t);
}

void ParticleSystem::Emit(int count) {
    // Covers an Emit that comes before Awake; with no capacity the cap in birth would be 0 and
    // refuse every particle.
    if (particles_.capacity() == 0)
        particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 1, 20000)));
    const Transform* t = transform();
    Vector3 dir = t->TransformDirection(direction);
    // A zero direction cannot be normalised, so it falls back to world up.
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3(0, 1, 0);
    // The helper must not be nearly parallel to dir, or the cross product would shrink towards
    // zero and leave no usable side axis.
    const Vector3 helper = std::fabs(dir.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 side = Vector3::Cross(helper, dir).normalized();
    const Vector3 up = Vector3::Cross(dir, side);
    const Vector3 here = t->position();
    for (int i = 0; i < count; ++i) birth(here, dir, side, up);
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    // With time stopped nothing is owed, and the last position is left as it was.
    if (dt <= 0) return;
    const float now = Time::time();
    // The dead leave by swapping with the last (order does not matter); the
    // list is walked once the first of them is due, and at most every tenth
    // of a second (the renderer skips one whose time is up meanwhile).
    if (!particles_.empty() && now >= nextDeath_ && now >= lastSweep_ + kSweepInterval) sweep(now);

    const Transform* t = transform();
    const Vector3 here = t->position();
    const Vector3 from = placed_ ? lastPosition_ : here;
    // Recorded before the emission check, so that an emitter switched on again starts from where
    // it was last frame and not from where it stopped.
    lastPosition_ = here;
    placed_ = true;
    if (!emitting || emissionRate <= 0) return;
    owed_ += emissionRate * dt;
    const int due = static_cast<int>(owed_);
    if (due <= 0) return;
    // The fraction carries over: 30 a second at 0.02 s adds 0.6 a frame, so the second frame
    // reaches 1.2, emits one and keeps 0.2.
    owed_ -= static_cast<float>(due);
    Vector3 dir = t->TransformDirection(direction);
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3(0, 1, 0);
    const Vector3 helper = std::fabs(dir.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 side = Vector3::Cross(helper, dir).normalized();
    const Vector3 up = Vector3::Cross(dir, side);
    // With four due in 0.02 s, f is 0.25, 0.5, 0.75 and 1: the first is born a quarter of the way
    // along and already 0.015 s old, the last at the current position with age 0.
    for (int i = 0; i < due; ++i) {
        // Spread along the way the emitter came this frame, the oldest first,
        // each as old as the part of the frame since it was born.
        const float f = (static_cast<float>(i) + 1.0f) / static_cast<float>(due);
        const std::size_t before = particles_.size();
        birth(Vector3::Lerp(from, here, f), dir, side, up);
        if (particles_.size() > before) particles_.back().born -= (1.0f - f) * dt;
    }
}

SKY_COMPONENT(ParticleSystem)

}  // namespace sky
