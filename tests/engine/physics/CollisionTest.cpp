/*
 * Checks what two colliders report when they meet, and cases where nothing may be reported. Each
 * test builds a small scene with the fixture's helpers, steps it, then reads what an EventProbe
 * wrote down and where the bodies ended up. Probes are attached before the stepping, so they are
 * in place when the first contact comes.
 */
#include "PhysicsFixture.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace sky::test {
namespace {

using CollisionTest = PhysicsTest;

TEST_F(CollisionTest, LandingReportsOnceWithTheOtherSidesTagAndContacts) {
    GameObject* g = ground(0, {50, 1, 50}, "RunWay");
    auto* groundProbe = g->AddComponent<EventProbe>();
    GameObject* crate = make("Crate", {0, 3, 0});
    crate->setTag("Body");
    crate->AddComponent<BoxCollider>();
    auto* probe = crate->AddComponent<EventProbe>();
    Rigidbody* rb = body(crate, 100);
    step(100);  // falls 2.5 m, lands, rests

    // The bare prefix counts hits on anything, so exactly one means that resting on the ground
    // raised no second enter.
    ASSERT_EQ(probe->count("Hit:"), 1);
    const Collision& c = probe->collisions[0];
    EXPECT_EQ(c.gameObject, g);
    EXPECT_EQ(c.gameObject->tag(), "RunWay");
    EXPECT_EQ(c.collider, g->GetComponent<BoxCollider>());
    // The ground has a collider but no Rigidbody; in the ground's own report below, this field
    // holds the crate's body.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GT(c.contactCount, 0);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1, 1e-3f);  // from the ground towards the crate
    EXPECT_NEAR(c.GetContact(0).point.y, 0, 0.1f);    // a step's fall of overlap at most
    // Impact speed after falling 2.5 m is about 7 m/s; the ground rises to meet the crate.
    EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.5f), 0.5f);
    EXPECT_GT(c.impulse.y, 0);

    // The ground hears about the crate, and the crate is at rest on it.
    ASSERT_EQ(groundProbe->count("Hit:Crate"), 1);
    EXPECT_EQ(groundProbe->collisions[0].rigidbody, rb);
    // Each side gets the normal that points towards itself, so the same contact reads +1 for the
    // crate and -1 for the ground.
    EXPECT_NEAR(groundProbe->collisions[0].GetContact(0).normal.y, -1, 1e-3f);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
}

// The parameter says whether the ground is created before the plane (true) or after it (false).
class ChildReport : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

// Bullet orders a pair's two objects by its own rules: try both orders of creation.
TEST_P(ChildReport, TheChildColliderThatTouchesIsTheOneReported) {
    if (GetParam()) ground();
    GameObject* plane = make("Plane", {0, 1.5f, 0});
    auto* planeProbe = plane->AddComponent<EventProbe>();
    GameObject* gear = make("Gear", {0, -0.75f, 0}, plane->transform());
    // The sphere's centre starts at 1.5 - 0.75 = 0.75, so its lowest point is at 0.5. The wing's
    // underside is at 1.9, so the gear lands first and holds the wing clear.
    gear->AddComponent<SphereCollider>()->setRadius(0.25f);
    auto* gearProbe = gear->AddComponent<EventProbe>();
    GameObject* wing = make("Wing", {0, 0.5f, 0}, plane->transform());
    wing->AddComponent<BoxCollider>()->setSize({4, 0.2f, 1});
    auto* wingProbe = wing->AddComponent<EventProbe>();
    body(plane, 10);
    if (!GetParam()) ground();
    step(60);
    // The hit goes to the child whose collider touched and to the object that holds the body, but
    // not to the wing, a sibling on the same body.
    EXPECT_EQ(gearProbe->count("Hit:Ground"), 1);
    EXPECT_EQ(planeProbe->count("Hit:Ground"), 1);
    EXPECT_EQ(wingProbe->count("Hit:"), 0);
    ASSERT_EQ(gearProbe->collisions.size(), 1u);
    EXPECT_EQ(gearProbe->collisions[0].GetContact(0).thisCollider, gear->GetComponent<SphereCollider>());
}

INSTANTIATE_TEST_SUITE_P(GroundFirstOrLast, ChildReport, ::testing::Bool());

TEST_F(CollisionTest, AMeshOnABodyCollidesAsItsHull) {
    ground();
    GameObject* crate = make("Crate", {0, 3, 0});
    crate->AddComponent<MeshCollider>()->setRecipe("box", {1, 2, 1});
    Rigidbody* rb = body(crate, 5);
    step(120);
    // The hull is 2 high, so at rest its centre is 1 above the ground.
    EXPECT_NEAR(rb->position().y, 1, 0.03f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
}

TEST_F(CollisionTest, ADestroyedObjectGetsNoMoreEvents) {
    GameObject* g = ground();
    auto* gp = g->AddComponent<EventProbe>();
    GameObject* crate = make("Crate", {0, 0.6f, 0});
    crate->AddComponent<BoxCollider>();
    // The crate starts 0.1 above the ground and moves 0.1 in one step of 0.02 s, so it would land
    // within the three steps if it were not destroyed.
    body(crate)->setVelocity({0, -5, 0});
    Destroy(crate);  // gone at the end of the frame, and silent until then
    step(3);
    EXPECT_TRUE(gp->events.empty());
    EXPECT_EQ(world_->colliderCount(), 1);
    EXPECT_EQ(world_->bodyCount(), 0);
}

TEST_F(CollisionTest, TwoBodiesCollideWithEachOther) {
    GameObject* a = make("A", {-3, 0, 0});
    a->AddComponent<SphereCollider>();
    auto* pa = a->AddComponent<EventProbe>();
    Rigidbody* ra = body(a, 1, false);
    GameObject* b = make("B", {3, 0, 0});
    b->AddComponent<SphereCollider>();
    auto* pb = b->AddComponent<EventProbe>();
    Rigidbody* rbB = body(b, 1, false);
    ra->setVelocity({5, 0, 0});
    rbB->setVelocity({-5, 0, 0});
    // The centres are 6 m apart and close at 10 m/s, so they meet within 0.6 s of the 1.2 s run.
    step(60);
    EXPECT_EQ(pa->count("Hit:B"), 1);
    EXPECT_EQ(pb->count("Hit:A"), 1);
    // Relative velocity is the other side's minus one's own: -5 - 5 = -10 as A sees it.
    EXPECT_NEAR(pa->collisions[0].relativeVelocity.x, -10, 0.5f);
    EXPECT_EQ(pa->collisions[0].rigidbody, rbB);
    EXPECT_LT(ra->velocity().x, 0.5f);  // they stopped or bounced, not passed through
}

TEST_F(CollisionTest, KinematicBodiesTouchingStaticOnesReportNothing) {
    GameObject* g = ground();
    auto* gp = g->AddComponent<EventProbe>();
    // At 0.4 the box reaches 0.1 below the ground's top, so the two overlap from the start and the
    // silence does not come from a miss.
    GameObject* k = make("K", {0, 0.4f, 0});
    k->AddComponent<BoxCollider>();
    auto* kp = k->AddComponent<EventProbe>();
    body(k)->setIsKinematic(true);
    step(5);
    EXPECT_TRUE(gp->events.empty());
    EXPECT_TRUE(kp->events.empty());
}

}  // namespace
}  // namespace sky::test
