#include "PhysicsFixture.h"
#include "engine/physics/SphereCollider.h"

namespace sky::test {
namespace {

// A 2 m trigger cube at the origin; a 1 m box body starting at z = -5 that
// crosses it along z.
class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        gate = make("Gate");
        gate->AddComponent<BoxCollider>()->setSize({2, 2, 2});
        gate->GetComponent<BoxCollider>()->setIsTrigger(true);
        gateProbe = gate->AddComponent<EventProbe>();
        plane = make("Plane", {0, 0, -5});
        plane->setTag("Body");
        plane->AddComponent<BoxCollider>();
        planeProbe = plane->AddComponent<EventProbe>();
    }
    GameObject* gate = nullptr;
    GameObject* plane = nullptr;
    EventProbe* gateProbe = nullptr;
    EventProbe* planeProbe = nullptr;
};

struct Mover {
    const char* name;
    bool kinematic;
};

class TriggerCrossing : public TriggerTest, public ::testing::WithParamInterface<Mover> {};

TEST_P(TriggerCrossing, EntersStaysEveryStepThenExits) {
    Rigidbody* rb = body(plane, 1, false);
    rb->setIsKinematic(GetParam().kinematic);
    if (!GetParam().kinematic) rb->setVelocity({0, 0, 10});  // 0.2 m a step
    for (int i = 0; i < 50; ++i) {
        if (GetParam().kinematic)
            plane->transform()->setPosition({0, 0, -5 + 0.2f * static_cast<float>(i + 1)});
        step();
    }
    // Overlap while the centres are less than 1.5 m apart: about 15 steps.
    const auto& e = gateProbe->events;
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.front(), "Enter:Plane");
    EXPECT_EQ(e.back(), "Exit:Plane");
    EXPECT_EQ(gateProbe->count("Enter:"), 1);
    EXPECT_EQ(gateProbe->count("Exit:"), 1);
    EXPECT_NEAR(gateProbe->count("Stay:"), 14, 2);
    EXPECT_EQ(gateProbe->count("Stay:") + 2, static_cast<int>(e.size()));  // nothing between, in order
    // The body's side hears the same, naming the trigger.
    EXPECT_EQ(planeProbe->events.front(), "Enter:Gate");
    EXPECT_EQ(planeProbe->count("Stay:"), gateProbe->count("Stay:"));
    EXPECT_EQ(planeProbe->count("Hit:"), 0);  // a trigger is never a collision
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerCrossing,
                         ::testing::Values(Mover{"Kinematic", true}, Mover{"Dynamic", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ChildColliderReportsToItsObjectAndItsBodysObject) {
    // The body's collider sits on a child: both the child and the body's object are told.
    plane->GetComponent<BoxCollider>()->setEnabled(false);
    GameObject* hull = make("Hull", {}, plane->transform());
    hull->AddComponent<BoxCollider>();
    auto* hullProbe = hull->AddComponent<EventProbe>();
    Rigidbody* rb = body(plane, 1, false);
    rb->setVelocity({0, 0, 10});
    step(30);
    EXPECT_EQ(hullProbe->count("Enter:Gate"), 1);
    EXPECT_EQ(planeProbe->count("Enter:Gate"), 1);
    EXPECT_EQ(gateProbe->count("Enter:Hull"), 1);  // the trigger names the collider, not the body
}

TEST_F(TriggerTest, StaticCollidersNeverTriggerEachOther) {
    plane->transform()->setPosition({0, 0, 0});  // overlapping, but no body
    step(5);
    EXPECT_TRUE(gateProbe->events.empty());
}

TEST_F(TriggerTest, TriggerOnABodyMeetsStaticSolids) {
    // Wheels-style: a trigger moving with a body reports the static ground it dips into.
    GameObject* g = ground(0);
    auto* groundProbe = g->AddComponent<EventProbe>();
    GameObject* sensor = make("Sensor", {0, -0.2f, 0}, plane->transform());
    sensor->AddComponent<SphereCollider>()->setIsTrigger(true);
    plane->transform()->setPosition({20, 1.0f, 0});  // box bottom at 0.5, sensor down to 0.3
    Rigidbody* rb = body(plane, 1, false);
    rb->setVelocity({0, -5, 0});
    step(6);  // the sensor dips below 0 before the box lands
    EXPECT_EQ(groundProbe->count("Enter:Sensor"), 1);
    EXPECT_EQ(planeProbe->count("Enter:Ground"), 1);
}

TEST_F(TriggerTest, ALeavingColliderEndsItsPairWithoutAnExit) {
    Rigidbody* rb = body(plane, 1, true);
    rb->setIsKinematic(true);
    plane->transform()->setPosition({0, 0, 0});
    step(3);
    ASSERT_EQ(gateProbe->count("Enter:"), 1);
    const int stays = gateProbe->count("Stay:");
    plane->GetComponent<BoxCollider>()->setEnabled(false);
    step(3);
    EXPECT_EQ(gateProbe->count("Stay:"), stays);
    EXPECT_EQ(gateProbe->count("Exit:"), 0);
    plane->GetComponent<BoxCollider>()->setEnabled(true);
    step();
    EXPECT_EQ(gateProbe->count("Enter:"), 2);
}

// A receiver that switches the other side off in the middle of the delivery.
class Switcher : public Component {
public:
    static void Describe(TypeInfo<Switcher>&) {}
    int calls = 0;
    void OnTriggerEnter(Collider* other) override {
        ++calls;
        other->gameObject()->SetActive(false);
    }
};
SKY_COMPONENT(Switcher)

TEST_F(TriggerTest, ReceiversMayDeactivateTheOtherSide) {
    auto* sw = gate->AddComponent<Switcher>();
    Rigidbody* rb = body(plane, 1, false);
    rb->setIsKinematic(true);
    plane->transform()->setPosition({0, 0, 0});
    step(3);
    EXPECT_EQ(sw->calls, 1);
    EXPECT_FALSE(plane->activeSelf());
    EXPECT_EQ(planeProbe->count("Enter:"), 0);  // gone before its turn
    EXPECT_EQ(gateProbe->count("Stay:"), 0);
}

}  // namespace
}  // namespace sky::test
