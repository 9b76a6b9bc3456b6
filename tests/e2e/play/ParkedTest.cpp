// After SKIP the aeroplane waits on Runway1 at idle, on its wheels. Parked
// there for a minute and a half it must not turn on the spot (its wheels only
// jitter at a few millimetres a second), so a take-off after the wait still
// runs down the runway.
#include <algorithm>
#include <cmath>

#include "Scenario.h"
#include "core/LevelManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "flight/AeroplaneController.h"

namespace sky::e2e {
namespace {

// Degrees, 0 north (+z), 90 east (+x).
float heading(const GameObject* plane) {
    const Vector3 f = plane->transform()->forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

float turned(float from, float to) {
    return std::fabs(std::fmod(to - from + 540.0f, 360.0f) - 180.0f);
}

class Parked : public ::testing::TestWithParam<int> {};

TEST_P(Parked, KeepsItsHeadingAndTakesOffDownTheRunway) {
    const int aeroplane = GetParam();
    GameplaySession s(GameplaySession::flight("parked-" + std::to_string(aeroplane), 1, 1, aeroplane));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight()) << s.logTail();
    GameObject* plane = LevelManager::MyPlayer;
    ASSERT_NE(plane, nullptr);
    const Rigidbody* body = plane->GetComponent<Rigidbody>();

    s.run(3);  // settled on its wheels
    const float before = heading(plane);
    float jitter = 0;
    for (int i = 0; i < 90; ++i) {
        s.run(1);
        jitter = std::max(jitter, body->velocity().magnitude());
        ASSERT_LT(turned(before, heading(plane)), 0.5f)
            << "after " << i + 1 << " s parked (jitter up to " << jitter << " m/s)";
    }
    EXPECT_LT(jitter, AeroplaneController::kRestSpeed) << "the wheels move it, it is not parked";
    EXPECT_LT(std::fabs(plane->transform()->position().x), 1.0f);

    // Runway1 runs north along x = 0 and is 60 m wide.
    s.pilot().takeOff(60);
    float widest = 0;
    ASSERT_TRUE(s.runUntil(
        [&] {
            if (s.pilot().wheelsOnGround())
                widest = std::max(widest, std::fabs(plane->transform()->position().x));
            return plane->transform()->position().y > 20;
        },
        90))
        << s.pilot().trace();
    EXPECT_LT(widest, 10.0f) << "the take-off run wandered off the centre line";
}

INSTANTIATE_TEST_SUITE_P(BothAeroplanes, Parked, ::testing::Values(1, 2),
                         [](const auto& i) { return i.param == 1 ? "Trainer" : "Jet"; });

}  // namespace
}  // namespace sky::e2e
