/*
 * Puts a three-wheeled plane on a flat runway, steps the physics and checks what the wheels do to
 * the body: standing, rolling, braking, steering, losing contact and spinning in the air. The
 * fixture builds the same scene for each test; a test then sets speed, torque or steering, calls
 * step, and reads wheels and body back. Tests on the ground step 100 times or more first, so the
 * plane has settled before it is pushed or measured. The probe's collision events tell whether the
 * hull itself touched the runway.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/WheelCollider.h"
#include "shared/Mathf.h"

namespace sky::test {
namespace {

// A 1200 kg tricycle-gear aeroplane on a flat runway: a 2 x 1 x 6 m hull,
// a nose wheel 2.5 m ahead and two main wheels 0.5 m behind the centre.
class WheelTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        runway = ground(0, {100, 1, 1000}, "RunWay");
        plane = make("Plane", {0, 1.0f, -400});
        plane->setTag("Body");
        // The hull is 1 m tall, so its underside is 0.5 m below the plane's origin. The wheel
        // mounts at -0.4 sit 0.1 m above that underside.
        plane->AddComponent<BoxCollider>()->setSize({2, 1, 6});
        probe = plane->AddComponent<EventProbe>();
        rb = body(plane, 1200);
        rb->setAngularDrag(0.05f);
        // Mounted just inside the hull, as struts are.
        const Vector3 mounts[] = {{0, -0.4f, 2.5f}, {-1.2f, -0.4f, -0.5f}, {1.2f, -0.4f, -0.5f}};
        // The order matters to the tests: wheels[0] is the nose wheel they steer, wheels[1] and
        // wheels[2] are the main pair.
        for (Vector3 m : mounts) {
            auto* w = make("Wheel", m, plane->transform())->AddComponent<WheelCollider>();
            w->radius = 0.3f;
            wheels.push_back(w);
        }
    }
    float speed() const { return rb->velocity().magnitude(); }
    // Flattening the forward vector first keeps pitch out of the angle. A right turn, towards +x,
    // counts as positive.
    float yawDegrees() const {
        Vector3 flat = Vector3::ProjectOnPlane(rb->transform()->forward(), Vector3::up());
        return Vector3::SignedAngle(Vector3::forward(), flat, Vector3::up());
    }

    GameObject* runway = nullptr;
    GameObject* plane = nullptr;
    EventProbe* probe = nullptr;
    Rigidbody* rb = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelTest, StandsOnItsWheelsWithoutTouchingTheGround) {
    step(150);
    float load = 0;
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, runway->GetComponent<BoxCollider>());
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        EXPECT_NEAR(hit.point.y, 0, 1e-3f);
        EXPECT_NEAR(std::fabs(w->rpm()), 0, 1);
        load += hit.force;
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.3f, 1e-3f);  // drawn resting on the ground
    }
    // With the normals pointing straight up, the three forces must add up to the weight: 1200 *
    // 9.81 = 11772 N, give or take 235 N.
    EXPECT_NEAR(load, 1200 * 9.81f, 1200 * 9.81f * 0.02f);
    // The mass is split evenly, 1200 / 3, whatever the distance of a wheel from the centre.
    EXPECT_NEAR(wheels[0]->sprungMass(), 400, 1e-3f);
    EXPECT_LT(speed(), 0.05f);
    EXPECT_GT(plane->transform()->position().y - 0.5f, 0.2f);  // the hull stays clear
    EXPECT_EQ(probe->count("Hit:"), 0);                        // wheel contact is never a collision
}

TEST_F(WheelTest, RollsStraightAndFreelyOnAnIdleMotor) {
    step(100);
    for (WheelCollider* w : wheels) w->motorTorque = 0.18f;
    rb->setVelocity({0, 0, 20});
    step(150);
    EXPECT_NEAR(plane->transform()->position().x, 0, 0.05f);
    EXPECT_NEAR(yawDegrees(), 0, 0.5f);
    EXPECT_GT(rb->velocity().z, 19.5f);  // rolling resistance is small
    // Rolling without slip: at 20 m/s a 0.3 m wheel of 1.885 m circumference turns 10.6 times a
    // second, about 637 rpm.
    const float expectedRpm = rb->velocity().z / (2 * Mathf::PI * 0.3f) * 60;
    for (WheelCollider* w : wheels) EXPECT_NEAR(w->rpm(), expectedRpm, expectedRpm * 0.02f);
    EXPECT_EQ(probe->count("Hit:"), 0);
}

TEST_F(WheelTest, FullBrakesStopARollingAeroplane) {
    step(100);
    rb->setVelocity({0, 0, 20});
    step(5);
    for (WheelCollider* w : wheels) w->brakeTorque = 10000;
    const float start = plane->transform()->position().z;
    int steps = 0;
    // The cap of 500 ends the loop even if the plane never stops; the check below then fails at
    // 250.
    while (speed() > 0.05f && steps < 500) {
        step();
        ++steps;
    }
    EXPECT_LT(steps, 250);  // within 5 s
    EXPECT_LT(plane->transform()->position().z - start, 45);
    EXPECT_NEAR(plane->transform()->position().x, 0, 0.1f);
    step(50);
    EXPECT_LT(speed(), 0.05f);  // and it stays stopped
    // Exactly zero, not merely small: a braked wheel at rest is locked.
    for (WheelCollider* w : wheels) EXPECT_EQ(w->rpm(), 0);
    EXPECT_EQ(probe->count("Hit:"), 0);
}

TEST_F(WheelTest, SteeringTheNoseWheelTurnsRight) {
    step(100);
    wheels[0]->steerAngle = 10;
    rb->setVelocity({0, 0, 8});
    step(100);
    EXPECT_GT(yawDegrees(), 5);
    EXPECT_GT(plane->transform()->position().x, 0.5f);
}

TEST_F(WheelTest, DisabledWheelsHaveNoContactAtAll) {
    step(100);
    for (WheelCollider* w : wheels) w->setEnabled(false);
    step(100);
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        EXPECT_FALSE(w->isGrounded());
        EXPECT_FALSE(w->GetGroundHit(hit));
    }
    // Nothing held it up: the hull came down on the runway.
    EXPECT_EQ(probe->count("Hit:Ground"), 1);
    // Half the hull's height, so it lies flat on the runway surface at y = 0.
    EXPECT_NEAR(plane->transform()->position().y, 0.5f, 0.05f);
    // Back on: the wheels lift it again.
    for (WheelCollider* w : wheels) w->setEnabled(true);
    step(150);
    EXPECT_TRUE(wheels[1]->isGrounded());
    EXPECT_GT(plane->transform()->position().y, 0.8f);
}

TEST_F(WheelTest, AWheelSpinsInTheAirUnderMotorAndStopsUnderBrake) {
    plane->transform()->setPosition({0, 50, -400});
    // Kinematic, so gravity cannot bring the plane down while the wheel spins up.
    rb->setIsKinematic(true);
    wheels[1]->motorTorque = 20;
    step(50);
    EXPECT_FALSE(wheels[1]->isGrounded());
    EXPECT_GT(wheels[1]->rpm(), 10);
    wheels[1]->motorTorque = 0;
    wheels[1]->brakeTorque = 10000;
    // One step has to be enough for this brake to bring the wheel to exactly zero.
    step();
    EXPECT_EQ(wheels[1]->rpm(), 0);
}

}  // namespace
}  // namespace sky::test
