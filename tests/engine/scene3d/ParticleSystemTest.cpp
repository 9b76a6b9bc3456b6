// Particles: birth, life, the cap, the spread of a moving emitter and a
// repeatable sequence under one seed.
#include "engine/scene3d/ParticleSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace sky {
namespace {

class Particles : public ::testing::Test {
protected:
    ParticleSystem* make(const std::function<void(ParticleSystem&)>& setup, std::uint32_t seed = 1) {
        Random::seed(seed);
        SceneManager::get().registerBuilder("Particles", [setup](Scene& s, std::string&) {
            setup(*s.createObject("Emitter")->AddComponent<ParticleSystem>());
            return true;
        });
        std::string error;
        EXPECT_TRUE(SceneManager::get().loadNow("Particles", error)) << error;
        return SceneManager::get().activeScene()->findByPath("Emitter")->GetComponent<ParticleSystem>();
    }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    Engine engine;
};

TEST_F(Particles, ABurstLivesItsLifetimeThenGoes) {
    ParticleSystem* p = make([](ParticleSystem& s) {
        s.burst = 50;
        s.maxParticles = 80;
        s.lifetime = 1;
        s.lifetimeSpread = 0;
        s.emissionRate = 0;
    });
    EXPECT_EQ(p->particleCount(), 50);
    frames(45);  // 0.9 s
    EXPECT_EQ(p->particleCount(), 50);
    frames(10);
    EXPECT_EQ(p->particleCount(), 0);
    // Each time it is enabled again the burst comes again.
    p->gameObject()->SetActive(false);
    p->gameObject()->SetActive(true);
    EXPECT_EQ(p->particleCount(), 50);
}

TEST_F(Particles, EmissionIsCappedAndSteadyAtRateTimesLifetime) {
    const struct {
        float rate;
        int cap;
        int steady;
    } cases[] = {{100, 1000, 200}, {100, 120, 120}, {500, 500, 500}};
    for (const auto& c : cases) {
        ParticleSystem* p = make([&](ParticleSystem& s) {
            s.emissionRate = c.rate;
            s.maxParticles = c.cap;
            s.lifetime = 2;
            s.lifetimeSpread = 0;
        });
        frames(150);  // 3 s: past one lifetime
        EXPECT_NEAR(p->liveCount(), c.steady, 2) << c.rate << " per s, cap " << c.cap;
        EXPECT_LE(p->particleCount(), c.cap);
        EXPECT_LE(p->particleCount() - p->liveCount(), c.rate * ParticleSystem::kSweepInterval + 2)
            << "the dead go at the next sweep";
        const std::size_t storage = p->particles().capacity();
        frames(50);
        EXPECT_EQ(p->particles().capacity(), storage) << "no new storage once running";
    }
}

TEST_F(Particles, AMovingEmitterLeavesAnEvenTrailAndParticlesMoveOnTheirOwn) {
    ParticleSystem* p = make([](ParticleSystem& s) {
        s.emissionRate = 600;  // ten a frame
        s.maxParticles = 2000;
        s.lifetime = 5;
        s.speed = 0;
        s.speedSpread = 0;
        s.gravity = Vector3(0, 2, 0);
    });
    Transform* t = p->transform();
    frames(1);
    t->setPosition(Vector3(0, 0, 100));  // 100 m in one frame
    frames(1);
    // The frame's ten births are spread along the way, not piled at the end.
    float lowestZ = 1000, highestZ = -1000;
    for (const auto& q : p->particles()) {
        if (p->ageOf(q) > 0.02f) continue;  // born in the last frame
        lowestZ = std::min(lowestZ, p->positionOf(q).z);
        highestZ = std::max(highestZ, p->positionOf(q).z);
    }
    EXPECT_LT(lowestZ, 15);
    EXPECT_GT(highestZ, 95);
    frames(50);
    // Still, so lifted by the gravity set alone: half of 2 m/s^2 times the age squared.
    const auto& q = p->particles().front();
    const float age = p->ageOf(q);
    EXPECT_GT(age, 1.0f);
    EXPECT_NEAR(p->positionOf(q).y - q.origin.y, age * age, 1e-3f);
    EXPECT_NEAR(p->velocityOf(q).y, 2 * age, 1e-3f);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
    auto run = [&](std::uint32_t seed) {
        ParticleSystem* p = make(
            [](ParticleSystem& s) {
                s.burst = 20;
                s.emissionRate = 30;
                s.spreadAngle = 90;
            },
            seed);
        frames(30);
        std::vector<Vector3> out;
        for (const auto& q : p->particles()) out.push_back(p->positionOf(q));
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Drag slows a particle towards the speed gravity alone would keep, the
// same whatever the frame time.
TEST_F(Particles, DragSettlesOnTheSameSpeedAtAnyFrameRate) {
    const struct { float frame; } cases[] = {{0.01f}, {0.05f}};
    for (const auto& c : cases) {
        ParticleSystem* p = make([](ParticleSystem& s) {
            s.burst = 1;
            s.lifetime = 100;
            s.lifetimeSpread = 0;
            s.speed = 10;
            s.speedSpread = 0;
            s.spreadAngle = 0;
            s.direction = Vector3(1, 0, 0);
            s.drag = 2;
            s.gravity = Vector3(0, -4, 0);
        });
        frames(static_cast<int>(5 / c.frame + 0.5f), c.frame);
        const Vector3 v = p->velocityOf(p->particles().front());
        EXPECT_NEAR(v.x, 0, 1e-3f) << c.frame;
        EXPECT_NEAR(v.y, -2, 1e-3f) << c.frame << ": gravity over drag";
        // It coasted v0 / k = 5 m along x, and fell at about 2 m/s.
        EXPECT_NEAR(p->positionOf(p->particles().front()).x, 5, 0.01f) << c.frame;
    }
}

TEST_F(Particles, DirectionsStayInsideTheCone) {
    ParticleSystem* p = make([](ParticleSystem& s) {
        s.burst = 400;
        s.maxParticles = 400;
        s.spreadAngle = 20;
        s.speed = 5;
        s.direction = Vector3(0, 0, 1);
    });
    p->transform()->setEulerAngles(Vector3(0, 90, 0));  // the cone turns with the object: along +x
    p->Clear();
    p->Emit(400);
    const float cosMax = std::cos(20.0f * 3.14159265f / 180.0f);
    for (const auto& q : p->particles()) {
        const Vector3 d = q.velocity.normalized();
        EXPECT_GE(d.x, cosMax - 1e-4f);
    }
}

}  // namespace
}  // namespace sky
