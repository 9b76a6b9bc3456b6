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
        EXPECT_NEAR(p->particleCount(), c.steady, 2) << c.rate << " per s, cap " << c.cap;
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
        if (q.age > 0.02f) continue;  // born in the last frame
        lowestZ = std::min(lowestZ, q.position.z);
        highestZ = std::max(highestZ, q.position.z);
    }
    EXPECT_LT(lowestZ, 15);
    EXPECT_GT(highestZ, 95);
    const float y = p->particles().front().position.y;
    frames(50);
    EXPECT_GT(p->particles().front().position.y, y + 1) << "lifted by the gravity set";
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
        for (const auto& q : p->particles()) out.push_back(q.position);
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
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
