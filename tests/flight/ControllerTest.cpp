// The force model on its own: throttle, lift, drag, auto-levelling, the
// velocity pull towards the nose and the altitude ray.
#include <cmath>

#include "FlightFixture.h"
#include "engine/log/Log.h"
#include "engine/physics/WheelCollider.h"
#include "shared/Mathf.h"

namespace sky::test {

SKY_COMPONENT(MoveDriver)

namespace {

constexpr float kDt = 0.02f;

class ControllerTest : public FlightFixture {
protected:
    MoveDriver* driver() { return find("Plane")->GetComponent<MoveDriver>(); }

    // A driven aeroplane; kinematic ones stay where they are put.
    void loadDriven(bool kinematic, Quaternion attitude = Quaternion::identity(), Vector3 position = {}) {
        load([&](Scene& s) {
            GameObject* plane = bareAeroplane(s, kinematic);
            plane->transform()->setPositionAndRotation(position, attitude);
            plane->AddComponent<MoveDriver>();
        });
    }
};

struct ThrottleCase {
    float start, input, afterOneSecond;
};

TEST_F(ControllerTest, ThrottleInputIsARateClampedToItsRange) {
    const ThrottleCase cases[] = {
        {0.0f, 1.0f, 0.3f},           // full input: 0.3 per second
        {0.0f, 2.0f, 0.3f},           // inputs beyond 1 act as 1
        {0.5f, -0.2f, 0.44f},         // lever at the bottom: 0.06 per second down
        {0.5f, 0.0f, 0.5f},           // released: holds
        {0.1f, -1.0f, 0.0f},          // never below idle
        {0.9f, 1.0f, 1.0f},           // never above full
        {0.5f, std::nanf(""), 0.5f},  // a broken axis is no input
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " input " << c.input);
        loadDriven(true);
        controller()->Throttle = c.start;
        driver()->throttle = c.input;
        seconds(1);
        EXPECT_NEAR(controller()->Throttle, c.afterOneSecond, 1e-4f);
        EXPECT_NEAR(controller()->EnginePower, c.afterOneSecond * 40, 4e-3f);
        EXPECT_FLOAT_EQ(controller()->ThrottleInput,
                        std::isnan(c.input) ? 0 : Mathf::Clamp(c.input, -1.0f, 1.0f));
    }
}

TEST_F(ControllerTest, FullInputTakesIdleToFullInAboutThreeAndAThirdSeconds) {
    loadDriven(true);
    driver()->throttle = 1;
    seconds(3.2f);
    EXPECT_LT(controller()->Throttle, 1.0f);
    seconds(0.16f);
    EXPECT_FLOAT_EQ(controller()->Throttle, 1.0f);
    seconds(2);
    EXPECT_FLOAT_EQ(controller()->Throttle, 1.0f);
}

TEST_F(ControllerTest, ImmobilizedThrottleWindsDownUntilReset) {
    loadDriven(true);
    controller()->Throttle = 1;
    driver()->throttle = 1;
    controller()->Immobilize();
    seconds(1);
    EXPECT_NEAR(controller()->Throttle, 0.85f, 1e-4f);
    EXPECT_FLOAT_EQ(controller()->ThrottleInput, -0.5f);
    controller()->Reset();
    seconds(0.5f);
    EXPECT_NEAR(controller()->Throttle, 1.0f, 1e-4f);
}

// Lift on a level aeroplane flying nose first, measured from one step's
// change of vertical speed (undoing that step's drag).
TEST_F(ControllerTest, LiftGrowsWithSpeedSquaredAndFadesToZeroAt300) {
    const float speeds[] = {50, 150, 250, 299, 300, 320, -50};
    for (float v : speeds) {
        SCOPED_TRACE(testing::Message() << "speed " << v);
        loadDriven(false);
        body()->setVelocity({0, 0, v});
        steps(1);
        float forward = Mathf::Max(v, 0.0f);
        float expected = forward * forward * 0.002f * Mathf::Clamp01(1 - forward / 300);
        float drag = std::fabs(v) * 0.001f;                          // original drag 0 plus the speed's share
        float lift = body()->velocity().y * (1 + drag * kDt) / kDt;  // 1 kg
        EXPECT_NEAR(lift, expected, 1e-3f + expected * 1e-3f);
        EXPECT_FLOAT_EQ(controller()->ForwardSpeed, forward);
        // Level inputs along the velocity: no torque at all.
        EXPECT_LT(body()->angularVelocity().magnitude(), 1e-6f);
    }
}

TEST_F(ControllerTest, DragGrowsWithSpeedAndAirBrakesMultiplyIt) {
    for (bool brakes : {false, true}) {
        SCOPED_TRACE(brakes ? "air brakes" : "clean");
        load([&](Scene& s) {
            GameObject* plane = bareAeroplane(s, false);
            plane->GetComponent<Rigidbody>()->setDrag(0.1f);
            plane->AddComponent<MoveDriver>()->airBrakes = brakes;
        });
        body()->setVelocity({0, 0, 100});
        steps(1);
        EXPECT_FLOAT_EQ(controller()->originalDrag(), 0.1f);
        EXPECT_NEAR(body()->drag(), (0.1f + 0.1f) * (brakes ? 3 : 1), 1e-4f);
        // Angular drag scales with forward speed: 0.05 * ~100.
        EXPECT_NEAR(body()->angularDrag(), 0.05f * controller()->ForwardSpeed, 1e-5f);
        EXPECT_NEAR(body()->angularDrag(), 5.0f, 0.05f);
        EXPECT_EQ(controller()->AirBrakes, brakes);
    }
}

TEST_F(ControllerTest, SidewaysVelocityIsPulledTowardsTheNose) {
    loadDriven(false);
    body()->setVelocity({10, 0, 100});
    steps(1);
    // One step: the part across the nose shrinks by aeroFactor * speed * 0.02 * dt.
    float aero = (100 * 100) / (100.0f * 100 + 10 * 10);
    EXPECT_NEAR(controller()->aeroFactor(), aero, 1e-5f);
    float drag = Vector3(10, 0, 100).magnitude() * 0.001f;
    float expectedX = 10 * (1 - aero * 100 * 0.02f * kDt) / (1 + drag * kDt);
    EXPECT_NEAR(body()->velocity().x, expectedX, 1e-3f);
    // And the nose turns a little towards the flight path (to the right).
    EXPECT_GT(find("Plane")->transform()->forward().x, 0.0f);
}

// Below the rest speed the body only jitters (on its wheels, a few mm/s):
// the nose must not follow that, and the last aerodynamic factor stays.
// From the rest speed on, the nose turns towards the flight path.
TEST_F(ControllerTest, JitterBelowTheRestSpeedNeitherTurnsTheNoseNorChangesTheFactor) {
    const struct {
        const char* what;
        Vector3 velocity;
        bool turns;
    } cases[] = {
        {"sideways jitter", {0.002f, 0, 0}, false},
        {"settling jitter", {0.0f, -0.003f, 0.001f}, false},
        {"just below the rest speed", {AeroplaneController::kRestSpeed * 0.99f, 0, 0}, false},
        {"just above it", {AeroplaneController::kRestSpeed * 1.01f, 0, 0}, true},
        {"drifting sideways at 1 m/s", {1, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadDriven(false);
        body()->setVelocity({0, 0, 50});
        steps(1);  // flying nose first: the factor is 1
        const float factor = controller()->aeroFactor();
        body()->setVelocity(c.velocity);
        steps(50);
        EXPECT_EQ(find("Plane")->transform()->forward().x > 1e-4f, c.turns)
            << find("Plane")->transform()->forward().x;
        if (!c.turns) {
            EXPECT_EQ(controller()->aeroFactor(), factor);
        }
    }
}

struct LevelCase {
    const char* what;
    Vector3 euler;      // attitude, degrees
    float roll, pitch;  // inputs given to Move
    float expectRoll;   // RollInput in use, as a multiple of -RollAngle (auto) or absolute
    bool rollIsAuto;
    float expectPitchExtra;  // PitchInput + PitchAngle * 0.2 (the bank's share) when pitch is auto
};

TEST_F(ControllerTest, ExactlyZeroInputsAreReplacedByLevellingInputs) {
    const float bank = 0.5f * Mathf::Rad2Deg;
    const LevelCase cases[] = {
        {"banked, roll released", {0, 0, bank}, 0, 0, 0.2f, true, -0.5f * std::sin(0.5f) * std::sin(0.5f)},
        {"banked, roll held a hair",
         {0, 0, bank},
         1e-6f,
         0,
         1e-6f,
         false,
         -0.5f * std::sin(0.5f) * std::sin(0.5f)},
        {"knife edge, pitch released", {0, 0, 90}, 0.3f, 0, 0.3f, false, -0.5f},
        {"nose up, level wings", {-17, 0, 0}, 0, 0, 0.2f, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadDriven(true, Quaternion::Euler(c.euler));
        driver()->roll = c.roll;
        driver()->pitch = c.pitch;
        steps(1);
        const AeroplaneController* a = controller();
        if (c.rollIsAuto)
            EXPECT_NEAR(a->RollInput, -a->RollAngle * c.expectRoll, 1e-6f);
        else
            EXPECT_FLOAT_EQ(a->RollInput, c.expectRoll);
        EXPECT_NEAR(a->PitchInput + a->PitchAngle * 0.2f, c.expectPitchExtra, 1e-5f);
        EXPECT_NEAR(a->bankedTurnAmount(), std::sin(a->RollAngle), 1e-6f);
    }
}

TEST_F(ControllerTest, AnglesAreRadiansWithNoseDownAndRightWingDownPositive) {
    struct Case {
        Vector3 euler;
        float roll, pitch;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, 0},
        {{0, 0, -30}, 30 * Mathf::Deg2Rad, 0},  // right wing down
        {{0, 0, 30}, -30 * Mathf::Deg2Rad, 0},
        {{20, 0, 0}, 0, 20 * Mathf::Deg2Rad},     // nose down
        {{-20, 45, 0}, 0, -20 * Mathf::Deg2Rad},  // nose up, any heading
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        loadDriven(true, Quaternion::Euler(c.euler));
        steps(1);
        EXPECT_NEAR(controller()->RollAngle, c.roll, 1e-5f);
        EXPECT_NEAR(controller()->PitchAngle, c.pitch, 1e-5f);
    }
}

TEST_F(ControllerTest, NoseStraightUpKeepsTheLastAngles) {
    loadDriven(true, Quaternion::Euler(-30, 0, 0));
    steps(1);
    float pitch = controller()->PitchAngle;
    find("Plane")->transform()->setRotation(Quaternion::Euler(-90, 0, 0));
    steps(1);
    EXPECT_FLOAT_EQ(controller()->PitchAngle, pitch);
}

TEST_F(ControllerTest, AltitudeIsTheDownwardRayFromTenMetresBelow) {
    load([](Scene& s) {
        addGround(s);
        GameObject* plane = bareAeroplane(s, true);
        plane->transform()->setPosition({0, 15, 0});
        plane->AddComponent<MoveDriver>();
    });
    steps(1);
    EXPECT_NEAR(controller()->Altitude, 5.0f, 1e-3f);
    find("Plane")->transform()->setPosition({0, 40, 0});
    steps(1);
    EXPECT_NEAR(controller()->Altitude, 30.0f, 1e-3f);
    // Nothing below (off the edge), or the ray starting under the ground: the last value stays.
    find("Plane")->transform()->setPosition({1000, 25, 0});
    steps(1);
    EXPECT_NEAR(controller()->Altitude, 30.0f, 1e-3f);
    find("Plane")->transform()->setPosition({0, 4, 0});
    steps(1);
    EXPECT_NEAR(controller()->Altitude, 30.0f, 1e-3f);
}

TEST_F(ControllerTest, ActiveWheelsBelowChildrenGetARollingTorqueAtStart) {
    load([](Scene& s) {
        GameObject* plane = bareAeroplane(s, false);
        GameObject* gear = s.createObject("Gear", plane->transform());
        s.createObject("Nose", gear->transform())->AddComponent<WheelCollider>();
        s.createObject("Main", plane->transform())->AddComponent<WheelCollider>();
        GameObject* spare = s.createObject("Spare", plane->transform());
        spare->AddComponent<WheelCollider>();
        spare->SetActive(false);
        s.createObject("Off", plane->transform())->AddComponent<WheelCollider>()->setEnabled(false);
    });
    steps(1);
    EXPECT_FLOAT_EQ(find("Plane/Gear/Nose")->GetComponent<WheelCollider>()->motorTorque, 0.18f);
    EXPECT_FLOAT_EQ(find("Plane/Main")->GetComponent<WheelCollider>()->motorTorque, 0.18f);
    EXPECT_FLOAT_EQ(find("Plane/Spare")->GetComponent<WheelCollider>()->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(find("Plane/Off")->GetComponent<WheelCollider>()->motorTorque, 0.0f);
}

TEST_F(ControllerTest, WithoutABodyItLogsAndStillCountsThrottle) {
    std::vector<std::string> errors;
    int sink = Log::addSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    load([](Scene& s) {
        s.createObject("Plane")->AddComponent<AeroplaneController>();
        s.findByPath("Plane")->AddComponent<MoveDriver>()->throttle = 1;
    });
    steps(50);
    Log::removeSink(sink);
    EXPECT_NEAR(controller()->Throttle, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(controller()->ForwardSpeed, 0.0f);
    ASSERT_EQ(errors.size(), 1u);  // once, at start, not every step
    EXPECT_NE(errors[0].find("no Rigidbody"), std::string::npos);
}

}  // namespace
}  // namespace sky::test
