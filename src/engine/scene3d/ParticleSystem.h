#pragma once
// Soft round particles: smoke behind an engine, the fire and smoke of a
// blast. Particles are born at the object (spread along the way it moved
// since the last frame, so a fast emitter leaves an even trail), fly off in
// a cone around `direction` (local to the object), slow down with `drag`,
// fall or rise with `gravity` (world, m/s^2) and live `lifetime` seconds of
// game time; size and colour go from their start to their end values over
// that life. The renderer draws them facing the camera, blended.
//
// A particle keeps only where and when it was born and how fast it went:
// its path under gravity and drag has a closed form, so where it is now is
// worked out when it is drawn, and a frame's update only retires the
// particles whose time is up and births new ones. Storage is reserved once
// for `maxParticles` when the component wakes, so a running system
// allocates nothing per frame; particles past the cap are not born. Random
// numbers come from a generator of its own, seeded from the game's seeded
// generator when it wakes, so a run with --seed repeats.
#include <cstdint>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 origin;    // world, where it was born
        Vector3 velocity;  // m/s at birth
        float born = 0;    // game time of its birth (Time::time())
        float lifetime = 1;
        float sizeScale = 1;  // this particle's share of the size, around 1
    };

    bool emitting = true;
    float emissionRate = 0;       // particles per second of game time
    int burst = 0;                // born at once each time the component is enabled
    int maxParticles = 100;       // 1 .. 20000
    float lifetime = 2;           // seconds
    float lifetimeSpread = 0.3f;  // 0 .. 1: lifetimes vary by up to this share
    float speed = 2;              // m/s at birth
    float speedSpread = 0.5f;     // 0 .. 1
    Vector3 direction{0, 1, 0};   // local to the object
    float spreadAngle = 30;       // degrees off `direction`, 0 .. 180
    Vector3 gravity;              // world, m/s^2 (negative y falls)
    float drag = 0;               // share of the speed lost per second, 0 .. 20
    float startSize = 1;          // metres across
    float endSize = 1;
    float sizeSpread = 0.3f;  // 0 .. 1
    Color startColor = Color::white();
    Color endColor = Color::white().withAlpha(0);

    // Births `count` particles now (up to the cap).
    void Emit(int count);
    void Clear() { particles_.clear(); }
    // Every particle held, a few whose time is up among them until the next
    // sweep (alive() tells them apart).
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    bool alive(const Particle& p) const;
    int liveCount() const;
    static constexpr float kSweepInterval = 0.1f;  // seconds between sweeps of the dead
    // Seconds since its birth, at the current game time.
    float ageOf(const Particle& p) const;
    // Life share of a particle, 0 at birth, 1 at its end.
    float lifeOf(const Particle& p) const;
    // Where it is at the current game time, and how fast it goes.
    Vector3 positionOf(const Particle& p) const;
    Vector3 velocityOf(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { Clear(); }
    void Update() override;

    static void Describe(TypeInfo<ParticleSystem>& t);

private:
    float random01();
    // Takes out every particle whose time is up at `now`.
    void sweep(float now);
    void birth(Vector3 at, Vector3 dir, Vector3 side, Vector3 up);

    std::vector<Particle> particles_;
    float owed_ = 0;        // particles due but not yet born (fractions of one)
    float nextDeath_ = 0;   // game time the first of the living particles dies
    float lastSweep_ = -1;  // game time the dead were last swept out
    Vector3 lastPosition_;
    bool placed_ = false;
    std::uint32_t rng_ = 1;
};

}  // namespace sky
