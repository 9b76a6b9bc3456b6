// A body or trigger moved between steps leaves its broadphase box to
// Bullet's refresh at the next step, and queries meanwhile box it where it
// is. Whatever moves it, every query and every step must come out exactly
// as when each move refreshes the broadphase at once.
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "shared/Quaternion.h"

namespace sky::test {
namespace {

std::string bitsOf(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return std::to_string(b);
}

std::string describe(const RaycastHit& h) {
    return h.collider->gameObject()->name() + " " + bitsOf(h.distance) + " " + bitsOf(h.normal.x) + "," +
           bitsOf(h.normal.y) + "," + bitsOf(h.normal.z);
}

class MovingBoxTest : public PhysicsTest {
public:
    using PhysicsTest::body;
    using PhysicsTest::make;
    using PhysicsTest::step;

    // Ground, hills, a flyer (two boxes, a trigger under it) and a ball.
    void buildWorld() {
        ground(0, {200, 1, 200});
        make("Hills", {-60, 0, 20})->AddComponent<TerrainCollider>()->setRecipe("hills", 33, {60, 8, 60}, 3);
        flyer = make("Flyer", {0, 12, 0});
        flyer->AddComponent<BoxCollider>()->setSize({2, 1, 6});
        make("Wing", {0, 0.2f, 0.5f}, flyer->transform())
            ->AddComponent<BoxCollider>()
            ->setSize({9, 0.2f, 1.5f});
        auto* gear = make("Gear", {0, -1.2f, 0}, flyer->transform())->AddComponent<BoxCollider>();
        gear->setSize({3, 0.8f, 3});
        gear->setIsTrigger(true);
        flyerBody = body(flyer, 50, false);
        ball = make("Ball", {6, 3, 0});
        ball->AddComponent<SphereCollider>()->setRadius(1);
        ballBody = body(ball, 5);
    }

    // Rays across the flyer's neighbourhood, with and without triggers, and
    // every hit along one long ray; then where the bodies are.
    void probe(std::vector<std::string>& out) {
        const Vector3 at = flyer->transform()->position();
        RaycastHit hit;
        for (float x = -5; x <= 5; x += 2.5f)
            for (float z = -4; z <= 4; z += 2) {
                const Vector3 o = at + Vector3(x, 6, z);
                for (auto triggers : {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
                    const bool found = Physics::Raycast(o, Vector3::down(), hit, Mathf::Infinity,
                                                        Physics::DefaultRaycastLayers, triggers);
                    out.push_back(found ? describe(hit) : "miss");
                }
                const bool up = Physics::Raycast(at + Vector3(x, -5, z), Vector3::up(), hit, 8);
                out.push_back(up ? describe(hit) : "miss");
            }
        std::vector<RaycastHit> all;
        const int n = Physics::RaycastAll(at + Vector3(-9, 3, 0.4f), Vector3(1, -0.35f, 0), all, 30,
                                          Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide);
        for (int i = 0; i < n; ++i) out.push_back("all " + describe(all[static_cast<std::size_t>(i)]));
        for (const Rigidbody* rb : {flyerBody, ballBody}) {
            const Vector3 p = rb->position(), v = rb->velocity();
            const Quaternion q = rb->rotation();
            out.push_back(bitsOf(p.x) + bitsOf(p.y) + bitsOf(p.z) + bitsOf(v.x) + bitsOf(v.y) + bitsOf(v.z) +
                          bitsOf(q.x) + bitsOf(q.y) + bitsOf(q.z) + bitsOf(q.w));
        }
    }

    GameObject* flyer = nullptr;
    GameObject* ball = nullptr;
    Rigidbody* flyerBody = nullptr;
    Rigidbody* ballBody = nullptr;
};

// What happens to the flyer before frame `i` (and the queries it is probed with).
struct Motion {
    const char* name;
    int frames;
    std::function<void(MovingBoxTest&, int i, std::vector<std::string>& out)> frame;
};

void PrintTo(const Motion& m, std::ostream* os) {
    *os << m.name;
}

class MovingBoxCase : public MovingBoxTest, public ::testing::WithParamInterface<Motion> {
public:
    std::vector<std::string> run(bool defer) {
        world_->setDeferMovingBoxes(defer);
        // A box that reaches ahead is stretched by the way it last moved, so
        // Bullet's tree would follow how often each box is refreshed; that
        // is not what this compares (BoxLead below keeps it on).
        world_->setBoxLead(false);
        buildWorld();
        std::vector<std::string> out;
        for (int i = 0; i < GetParam().frames; ++i) {
            GetParam().frame(*this, i, out);
            probe(out);
            step();
            probe(out);
        }
        return out;
    }
};

TEST_P(MovingBoxCase, QueriesAndStepsAsWithEveryBoxRefreshedAtOnce) {
    const std::vector<std::string> deferred = run(true);
    engine_.reset();
    SetUp();
    const std::vector<std::string> atOnce = run(false);
    ASSERT_EQ(deferred.size(), atOnce.size());
    int flyerHits = 0;
    for (std::size_t i = 0; i < deferred.size(); ++i) {
        flyerHits += deferred[i].rfind("Flyer", 0) == 0 || deferred[i].rfind("Gear", 0) == 0;
        ASSERT_EQ(deferred[i], atOnce[i]) << "answer " << i;
    }
    EXPECT_GT(flyerHits, 0) << "the probes must see the moving body";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MovingBoxCase,
    ::testing::Values(
        // The flight model's way: the body turned a little before every step.
        Motion{"TurnedThroughTheBodyEachFrame", 40,
               [](MovingBoxTest& t, int i, std::vector<std::string>&) {
                   if (i == 0) t.flyerBody->setVelocity({0, 0, 6});
                   t.flyerBody->setRotation(t.flyerBody->rotation() * Quaternion::Euler(0.7f, 3.0f, 1.1f));
               }},
        Motion{"PlacedThroughItsTransform", 12,
               [](MovingBoxTest& t, int i, std::vector<std::string>&) {
                   t.flyer->transform()->setPosition({static_cast<float>(i % 4) * 3.0f, 4, 1});
               }},
        // Queried between two moves: the second must not answer with the first's box.
        Motion{
            "MovedTwiceBetweenSteps", 10,
            [](MovingBoxTest& t, int i, std::vector<std::string>& out) {
                t.flyer->transform()->setPosition({-8, 5, static_cast<float>(i)});
                t.probe(out);
                t.flyer->transform()->setPositionAndRotation({8, 3, 0}, Quaternion::Euler(0, 20.0f * i, 0));
            }},
        Motion{"KinematicAndMovedByTarget", 20,
               [](MovingBoxTest& t, int i, std::vector<std::string>&) {
                   if (i == 0) t.flyerBody->setIsKinematic(true);
                   t.flyerBody->MovePosition({0.5f * i, 2.5f, 0});
                   t.flyerBody->MoveRotation(Quaternion::Euler(0, 9.0f * i, 0));
               }},
        // Bullet does not refresh a sleeping body: the world must, or the ball lands on nothing.
        Motion{"AsleepAndMovedUnderTheFallingBall", 45,
               [](MovingBoxTest& t, int i, std::vector<std::string>&) {
                   if (i == 0) {
                       t.flyerBody->setUseGravity(true);
                       t.flyerBody->Sleep();
                       t.ball->transform()->setPosition({0, 9, 0});
                   }
                   if (i == 2) t.flyer->transform()->setPosition({0, 3, 0});
               }},
        // Thrown down onto a slope, the body ends its step off the path
        // Bullet boxed it along: the box it ends in must be its own.
        Motion{"DeflectedByASlope", 30,
               [](MovingBoxTest& t, int i, std::vector<std::string>& out) {
                   if (i == 0) {
                       GameObject* ramp = t.make("Ramp", {0, 2, 0});
                       ramp->transform()->setRotation(Quaternion::Euler(0, 0, 40));
                       ramp->AddComponent<BoxCollider>()->setSize({30, 1, 30});
                       t.flyer->transform()->setPosition({0, 9, 0});
                       t.flyerBody->setUseGravity(true);
                       t.flyerBody->setVelocity({0, -20, 0});
                   }
                   const Vector3 at = t.flyer->transform()->position();
                   RaycastHit hit;
                   for (float x = -7; x <= 7; x += 0.05f) {
                       const bool found = Physics::Raycast(at + Vector3(x, 8, 0.3f), Vector3::down(), hit, 9);
                       out.push_back(found ? describe(hit) : "miss");
                   }
               }},
        // Sunk into the ground, the body is pushed out of it by more than
        // it was predicted to move: level rays at the heights it rises through.
        Motion{"PushedOutOfTheGround", 12,
               [](MovingBoxTest& t, int i, std::vector<std::string>& out) {
                   if (i == 0) {
                       t.flyer->transform()->setPosition({0, -0.2f, 0});
                       t.flyerBody->setUseGravity(true);
                   }
                   RaycastHit hit;
                   for (float y = 0; y <= 1.5f; y += 0.02f) {
                       const bool found = Physics::Raycast({-20, y, 0.3f}, Vector3::right(), hit, 40);
                       out.push_back(found ? describe(hit) : "miss");
                   }
               }},
        Motion{"FallingOntoTheGround", 60,
               [](MovingBoxTest& t, int i, std::vector<std::string>&) {
                   if (i == 0) {
                       t.flyerBody->setUseGravity(true);
                       t.flyerBody->setAngularVelocity({0.4f, 0.1f, 0.9f});
                   }
               }}),
    [](const ::testing::TestParamInfo<Motion>& i) { return std::string(i.param.name); });

// A zero time step runs no step in Bullet, so nothing refreshes the boxes
// the world deferred but the world itself.
TEST_F(MovingBoxTest, AZeroStepLeavesNoStaleBox) {
    buildWorld();
    step();
    flyerBody->setIsKinematic(true);  // a kinematic body is not read back after the step
    step();
    flyer->transform()->setPosition({30, 2, 30});
    world_->fixedStep(0.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({30.5f, 10, 30}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Flyer");
}

// A kinematic body with no solid part meets nothing in Bullet and is left
// asleep there; with parts it must stay awake, or Bullet neither boxes it
// where it goes nor gives it the speed that carries what rests on it.
struct Carrier {
    const char* name;
    bool boxFromStart;  // else only a trigger at first, and the box added later
};

void PrintTo(const Carrier& c, std::ostream* os) {
    *os << c.name;
}

class KinematicCarrier : public PhysicsTest, public ::testing::WithParamInterface<Carrier> {};

TEST_P(KinematicCarrier, CarriesTheBallRestingOnIt) {
    ground(0);
    GameObject* cart = make("Cart", {0, 1, 0});
    Rigidbody* rb = body(cart, 100, false);
    rb->setIsKinematic(true);
    auto* halo = make("Halo", {0, 2, 0}, cart->transform())->AddComponent<BoxCollider>();
    halo->setIsTrigger(true);
    if (GetParam().boxFromStart) cart->AddComponent<BoxCollider>()->setSize({8, 1, 8});
    step(5);
    if (!GetParam().boxFromStart) cart->AddComponent<BoxCollider>()->setSize({8, 1, 8});
    GameObject* ball = make("Ball", {0, 2.6f, 0});
    ball->AddComponent<BoxCollider>()->setSize({1, 1, 1});
    Rigidbody* ballBody = body(ball, 1);
    step(20);  // settles on the cart
    ASSERT_NEAR(ball->transform()->position().y, 2.0f, 0.1f) << "the ball must rest on the cart";
    for (int i = 1; i <= 50; ++i) {
        rb->MovePosition({0.04f * static_cast<float>(i), 1, 0});
        step();
    }
    EXPECT_GT(ballBody->position().x, 1.0f) << "the cart must carry the ball along";
    EXPECT_NEAR(ball->transform()->position().y, 2.0f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Table, KinematicCarrier,
                         ::testing::Values(Carrier{"WithItsBoxFromTheStart", true},
                                           Carrier{"GivenItsBoxLater", false}),
                         [](const ::testing::TestParamInfo<Carrier>& i) {
                             return std::string(i.param.name);
                         });

// A moving box that reaches ahead is met by its neighbours a few steps
// early; what happens must not change: every body's state and every event
// bit for bit as with boxes that do not reach ahead.
struct Scramble {
    const char* name;
    std::function<void(MovingBoxTest&, std::vector<Rigidbody*>&)> build;
};

void PrintTo(const Scramble& s, std::ostream* os) {
    *os << s.name;
}

class BoxLead : public MovingBoxTest, public ::testing::WithParamInterface<Scramble> {
public:
    std::vector<std::string> run(bool lead) {
        world_->setBoxLead(lead);
        ground(0);
        for (int i = 0; i < 6; ++i) {
            GameObject* post = make("Post" + std::to_string(i), {-12.0f + 5.0f * i, 1, 2.0f * (i % 3)});
            post->AddComponent<BoxCollider>()->setSize({1, 2, 1});
            auto* ring =
                make("Ring" + std::to_string(i), {-10.0f + 5.0f * i, 3, -4})->AddComponent<BoxCollider>();
            ring->setSize({2, 2, 2});
            ring->setIsTrigger(true);
        }
        std::vector<Rigidbody*> bodies;
        GetParam().build(*this, bodies);
        std::vector<EventProbe*> probes;
        for (Rigidbody* rb : bodies) probes.push_back(rb->gameObject()->AddComponent<EventProbe>());
        std::vector<std::string> out;
        for (int i = 0; i < 150; ++i) {
            step();
            for (const Rigidbody* rb : bodies) {
                const Vector3 p = rb->position(), v = rb->velocity(), w = rb->angularVelocity();
                const Quaternion q = rb->rotation();
                std::string line;
                for (float f : {p.x, p.y, p.z, v.x, v.y, v.z, w.x, w.y, w.z, q.x, q.y, q.z, q.w})
                    line += bitsOf(f) + " ";
                out.push_back(line);
            }
        }
        for (const EventProbe* e : probes)
            for (const std::string& ev : e->events) out.push_back(ev);
        return out;
    }
};

TEST_P(BoxLead, BodiesAndEventsAsWithoutIt) {
    const std::vector<std::string> ahead = run(true);
    engine_.reset();
    SetUp();
    const std::vector<std::string> plain = run(false);
    ASSERT_EQ(ahead.size(), plain.size());
    int events = 0;
    for (std::size_t i = 0; i < ahead.size(); ++i) {
        ASSERT_EQ(ahead[i], plain[i]) << "line " << i;
        events += ahead[i].find(':') != std::string::npos;
    }
    EXPECT_GT(events, 0) << "the bodies must meet something";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxLead,
    ::testing::Values(
        Scramble{"ABallRollingThroughThePosts",
                 [](MovingBoxTest& t, std::vector<Rigidbody*>& out) {
                     GameObject* b = t.make("Ball", {-20, 0.5f, 1});
                     b->AddComponent<SphereCollider>()->setRadius(0.5f);
                     Rigidbody* rb = t.body(b, 2);
                     rb->setVelocity({14, 0, 0.6f});
                     out.push_back(rb);
                 }},
        Scramble{"ACrateSlidingIntoThePosts",
                 [](MovingBoxTest& t, std::vector<Rigidbody*>& out) {
                     GameObject* c = t.make("Crate", {-22, 0.6f, 0});
                     c->AddComponent<BoxCollider>()->setSize({1.2f, 1.2f, 1.2f});
                     Rigidbody* rb = t.body(c, 5);
                     rb->setVelocity({18, 0, 0.2f});
                     out.push_back(rb);
                 }},
        Scramble{"AFlyerThroughTheRingsThenDown",
                 [](MovingBoxTest& t, std::vector<Rigidbody*>& out) {
                     GameObject* f = t.make("Flyer", {-24, 3, -4});
                     f->AddComponent<BoxCollider>()->setSize({2, 0.5f, 1});
                     auto* gear = t.make("Gear", {0, -0.6f, 0}, f->transform())->AddComponent<BoxCollider>();
                     gear->setSize({1, 0.4f, 1});
                     gear->setIsTrigger(true);
                     Rigidbody* rb = t.body(f, 8);
                     rb->setVelocity({25, 2, 0});
                     rb->setAngularVelocity({0, 0.5f, 1.5f});
                     out.push_back(rb);
                 }},
        Scramble{"TwoBodiesMeetingAmongThePosts",
                 [](MovingBoxTest& t, std::vector<Rigidbody*>& out) {
                     for (int k = 0; k < 2; ++k) {
                         GameObject* b = t.make("Body" + std::to_string(k), {k ? 14.0f : -16.0f, 0.8f, 1});
                         b->AddComponent<BoxCollider>()->setSize({1, 1.6f, 1});
                         Rigidbody* rb = t.body(b, 3);
                         rb->setVelocity({k ? -12.0f : 12.0f, 0, 0});
                         out.push_back(rb);
                     }
                 }}),
    [](const ::testing::TestParamInfo<Scramble>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sky::test
