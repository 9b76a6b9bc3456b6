#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/SphereCollider.h"

namespace sky::test {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, DragDividesVelocityByOnePlusDragTimesStepEachStep) {
    Rigidbody* rb = body(make("B", {0, 10, 0}), 2, false);
    rb->setDrag(1);
    rb->setAngularDrag(2);
    rb->setVelocity({10, 0, -5});
    rb->setAngularVelocity({0, 3, 0});
    for (int n = 1; n <= 10; ++n) {
        step();
        const float linear = std::pow(1.0f / 1.02f, static_cast<float>(n));
        const float angular = std::pow(1.0f / 1.04f, static_cast<float>(n));
        EXPECT_NEAR(rb->velocity().x, 10 * linear, 1e-4f) << "step " << n;
        EXPECT_NEAR(rb->velocity().z, -5 * linear, 1e-4f);
        EXPECT_NEAR(rb->angularVelocity().y, 3 * angular, 1e-4f);
    }
    // The object follows the body: x grew by the sum of the step velocities.
    float x = 0;
    for (int n = 1; n <= 10; ++n) x += 10 * std::pow(1.0f / 1.02f, static_cast<float>(n)) * 0.02f;
    EXPECT_NEAR(rb->transform()->position().x, x, 1e-4f);
}

TEST_F(BodyTest, FallsUnderGravityStepByStep) {
    Rigidbody* rb = body(make("B", {0, 100, 0}), 3);
    rb->setAngularDrag(0);
    step(50);
    // Velocity first, then position, every step: y = 100 - g dt^2 (1 + 2 + ... + 50).
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(rb->position().y, 100 - 9.81f * 0.02f * 0.02f * (50 * 51 / 2), 1e-3f);
    EXPECT_NEAR(rb->transform()->position().y, rb->position().y, 1e-6f);
}

struct ModeCase {
    ForceMode mode;
    float expectedDv;  // for 10 units on a 2 kg body over one step
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirLaw) {
    Rigidbody* rb = body(make("B"), 2, false);
    rb->AddForce({10, 0, 0}, GetParam().mode);
    step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-5f);
    step();  // forces act for one step only
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, ForceModes,
                         ::testing::Values(ModeCase{ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ModeCase{ForceMode::Acceleration, 10 * 0.02f},
                                           ModeCase{ForceMode::Impulse, 10.0f / 2},
                                           ModeCase{ForceMode::VelocityChange, 10}));

TEST_F(BodyTest, ForceAtAnOffCentrePointAlsoTurnsTheBody) {
    GameObject* o = make("B");
    o->AddComponent<BoxCollider>();  // 1 m cube: inertia m/6 about every axis
    Rigidbody* rb = body(o, 6, false);
    EXPECT_NEAR(rb->inertiaTensor().x, 1.0f, 1e-4f);
    // 10 N along z at 1 m to the right: torque r x F = (0, -10, 0).
    rb->AddForceAtPosition({0, 0, 10}, {1, 0, 0});
    step();
    EXPECT_NEAR(rb->velocity().z, 10.0f / 6 * 0.02f, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().y, -10.0f / 1.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-6f);
    // The pushed side moves faster than the centre, the far side backwards.
    EXPECT_NEAR(rb->GetPointVelocity(rb->worldCenterOfMass() + Vector3(1, 0, 0)).z, rb->velocity().z + 0.2f,
                1e-4f);
    EXPECT_LT(rb->GetPointVelocity(rb->worldCenterOfMass() + Vector3(-1, 0, 0)).z, 0);
    // A relative torque turns about the object's own axes.
    rb->setAngularVelocity({});
    rb->setRotation(Quaternion::Euler(0, 0, 90));  // local up now points along world -x
    rb->AddRelativeTorque({0, 1, 0}, ForceMode::VelocityChange);
    step();
    EXPECT_NEAR(rb->angularVelocity().x, -1, 1e-3f);
}

TEST_F(BodyTest, KinematicBodyIgnoresForcesAndFollowsItsTransform) {
    GameObject* o = make("K", {0, 5, 0});
    o->AddComponent<BoxCollider>();
    Rigidbody* rb = body(o);
    rb->setIsKinematic(true);
    rb->AddForce({0, 1000, 0});
    rb->AddTorque({0, 1000, 0});
    rb->setVelocity({5, 0, 0});
    step(10);
    EXPECT_EQ(rb->position(), Vector3(0, 5, 0));
    EXPECT_EQ(rb->velocity(), Vector3());
    EXPECT_EQ(rb->angularVelocity(), Vector3());
    o->transform()->setPosition({3, 4, 5});
    step();
    EXPECT_EQ(rb->position(), Vector3(3, 4, 5));
    rb->MovePosition({3, 4, 6});
    step();
    EXPECT_EQ(o->transform()->position(), Vector3(3, 4, 6));
    // Made dynamic again, it starts at rest and falls.
    rb->setIsKinematic(false);
    step();
    EXPECT_LT(rb->velocity().y, 0);
}

TEST_F(BodyTest, FrozenAxesHoldAndCopyToAnotherBody) {
    GameObject* o = make("B", {0, 2, 0});
    o->AddComponent<BoxCollider>();
    Rigidbody* rb = body(o, 1);
    rb->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->setVelocity({1, 5, 0});
    EXPECT_EQ(rb->velocity(), Vector3(1, 0, 0));
    for (int i = 0; i < 20; ++i) {
        rb->AddForceAtPosition({0, 50, 30}, rb->worldCenterOfMass() + Vector3(0.5f, 0, 0));
        rb->AddTorque({4, 4, 4});
        step();
    }
    EXPECT_NEAR(rb->position().y, 2, 1e-5f);  // no gravity drop either
    EXPECT_GT(rb->position().z, 1);
    EXPECT_EQ(rb->rotation(), Quaternion::identity());
    EXPECT_EQ(rb->angularVelocity(), Vector3());

    Rigidbody* other = body(make("C", {5, 2, 0}), 1);
    other->setConstraints(rb->constraints());
    step(10);
    EXPECT_NEAR(other->position().y, 2, 1e-5f);
    other->setConstraints(RigidbodyConstraints::None);
    step(10);
    EXPECT_LT(other->position().y, 1.9f);
}

TEST_F(BodyTest, CentreOfMassFollowsTheCollidersUntilSet) {
    GameObject* o = make("B", {0, 10, 0});
    Rigidbody* rb = body(o, 1, false);
    make("Big", {2, 0, 0}, o->transform())->AddComponent<BoxCollider>()->setSize({2, 2, 2});  // volume 8
    make("Small", {-2, 0, 0}, o->transform())->AddComponent<BoxCollider>();                   // volume 1
    EXPECT_NEAR(rb->centerOfMass().x, (8 * 2.0f - 2) / 9, 1e-4f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 10, 1e-4f);
    rb->setCenterOfMass({0, -1, 0});
    EXPECT_EQ(rb->centerOfMass(), Vector3(0, -1, 0));
    // Spinning about the new centre keeps it in place.
    rb->setAngularVelocity({0, 0, 2});
    step(20);
    EXPECT_NEAR((rb->worldCenterOfMass() - Vector3(0, 9, 0)).magnitude(), 0, 1e-3f);
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->centerOfMass().x, 14.0f / 9, 1e-4f);
    rb->setInertiaTensor({3, 4, 5});
    EXPECT_EQ(rb->inertiaTensor(), Vector3(3, 4, 5));
}

TEST_F(BodyTest, SettingTheTransformTeleportsAndKeepsVelocity) {
    Rigidbody* rb = body(make("B"), 1, false);
    rb->setVelocity({0, 0, 10});
    step();
    rb->transform()->setPosition({50, 0, 0});
    step();
    EXPECT_NEAR(rb->position().x, 50, 1e-5f);
    EXPECT_NEAR(rb->position().z, 0.2f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 10, 1e-5f);
    // Drawing between steps blends the last two.
    step();
    EXPECT_NEAR(rb->interpolatedPosition(0).z, 0.2f, 1e-4f);
    EXPECT_NEAR(rb->interpolatedPosition(0.5f).z, 0.3f, 1e-4f);
    EXPECT_NEAR(rb->interpolatedPosition(1).z, 0.4f, 1e-4f);
}

// Turns its body a little towards +x every fixed step, from the body's own
// pose, as a flight model lines the nose up with the velocity.
class NudgeEachStep : public Component {
public:
    static void Describe(TypeInfo<NudgeEachStep>&) {}
    void FixedUpdate() override {
        if (auto* rb = GetComponent<Rigidbody>()) {
            rb->setRotation(rb->rotation() * Quaternion::Euler(0, 0.1f, 0));
            rb->setPosition(rb->position() + Vector3(0, 0, 0.01f));
        }
    }
};
SKY_COMPONENT(NudgeEachStep)

// A pose written to the Transform between two steps (a script placing the
// aeroplane, a respawn) is where the body is from then on, also for game
// code that reads the body's pose before the next step and writes it back.
TEST_F(BodyTest, ATransformWriteReachesCodeThatReadsTheBodyBeforeTheStep) {
    struct Case {
        const char* name;
        bool kinematic, parented;
    };
    for (const Case& c : {Case{"dynamic", false, false}, Case{"kinematic", true, false},
                          Case{"dynamic under a moved parent", false, true}}) {
        SCOPED_TRACE(c.name);
        GameObject* holder = make("Holder");
        GameObject* o = make("B", {0, 10, 0}, c.parented ? holder->transform() : nullptr);
        Rigidbody* rb = body(o, 1, false);
        rb->setIsKinematic(c.kinematic);
        o->AddComponent<NudgeEachStep>();
        step(3);
        if (c.parented) {
            holder->transform()->setRotation(Quaternion::Euler(0, 90, 0));
            holder->transform()->setPosition({100, 0, 0});
        } else {
            o->transform()->setRotation(Quaternion::Euler(0, 90, 0));
            o->transform()->setPosition({100, 10, 0});
        }
        // Where the write put it (under the parent: plus its own earlier nudges).
        const float heading = o->transform()->eulerAngles().y;
        const Vector3 at = o->transform()->position();
        ASSERT_NEAR(heading, c.parented ? 90.3f : 90.0f, 1e-2f);
        ASSERT_NEAR(at.x, 100, 0.1f);
        EXPECT_NEAR(rb->rotation().eulerAngles().y, heading, 1e-3f);
        EXPECT_NEAR((rb->position() - at).magnitude(), 0, 1e-4f);
        step();
        EXPECT_NEAR(o->transform()->eulerAngles().y, heading + 0.1f, 1e-2f)
            << "the written heading was undone";
        EXPECT_NEAR((o->transform()->position() - (at + Vector3(0, 0, 0.01f))).magnitude(), 0, 1e-3f);
        EXPECT_NEAR(rb->rotation().eulerAngles().y, heading + 0.1f, 1e-2f);
        Destroy(holder);
        Destroy(o);
        step();
    }
}

TEST_F(BodyTest, ABodyUnderAFallingBodyIsCarriedAlongEveryStep) {
    // The inner body joins first, so each step the outer one moves it after
    // its own read-back: the next step must still pick that up.
    GameObject* outer = make("Outer", {0, 50, 0});
    GameObject* inner = make("Inner", {2, 0, 0}, outer->transform());
    body(inner, 1, false);
    body(outer);
    step(50);
    EXPECT_LT(outer->transform()->position().y, 46);
    EXPECT_NEAR(inner->transform()->localPosition().y, 0, 0.05f);
    EXPECT_NEAR(inner->transform()->position().y, outer->transform()->position().y, 0.05f);
}

TEST_F(BodyTest, SleepingBodyStaysUntilWoken) {
    Rigidbody* rb = body(make("B", {0, 5, 0}));
    rb->Sleep();
    step(10);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->position(), Vector3(0, 5, 0));
    rb->AddForce({0, 0, 1});
    EXPECT_FALSE(rb->IsSleeping());
    step(10);
    EXPECT_LT(rb->position().y, 5);
}

TEST_F(BodyTest, DisabledBodyLeavesTheWorldAndItsCollidersStayBehind) {
    ground();
    GameObject* o = make("B", {0, 5, 0});
    o->AddComponent<SphereCollider>();
    Rigidbody* rb = body(o);
    step();
    EXPECT_EQ(world_->bodyCount(), 1);
    rb->setEnabled(false);
    step(50);
    EXPECT_EQ(world_->bodyCount(), 0);
    EXPECT_NEAR(o->transform()->position().y, 5 - 9.81f * 0.02f * 0.02f, 1e-4f);
    rb->setEnabled(true);
    step(100);
    EXPECT_NEAR(o->transform()->position().y, 0.5f, 0.05f);  // resting on the ground
}

TEST_F(BodyTest, NonFiniteInputStopsTheBodyInsteadOfLosingIt) {
    Rigidbody* rb = body(make("B", {0, 5, 0}), 1, false);
    rb->AddForce({std::nanf(""), 0, 0});
    step();
    EXPECT_EQ(rb->velocity(), Vector3());
    rb->transform()->setPosition({Mathf::Infinity, 0, 0});
    step();
    EXPECT_EQ(rb->position(), Vector3(0, 5, 0));
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 5, 0));
    rb->setVelocity({1, 0, 0});
    step();
    EXPECT_NEAR(rb->position().x, 0.02f, 1e-5f);  // still simulated
}

}  // namespace
}  // namespace sky::test
