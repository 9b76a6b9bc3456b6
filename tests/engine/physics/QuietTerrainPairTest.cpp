// A body over a terrain: skipping the narrow phase of a pair that cannot
// touch must leave every step exactly as Bullet's own pass would.
#include <cstring>
#include <functional>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"

namespace sky::test {
namespace {

// One way for the plane to fly over the world of buildWorld, for 200 steps of 0.02 s, that is 4 s.
struct Flight {
    const char* name;
    Vector3 start;
    Vector3 velocity;
    bool gravity;
    bool touches;  // meets the ground, the runway or the peak on the way
    // Called before each step with its index from 0; null when the flight needs no help.
    std::function<void(int step, GameObject* plane)> during;
};

class QuietTerrainPairTest : public PhysicsTest {
protected:
    // Flat ground at y = 0 over [-80, 80] in x and z, a 40 m peak near
    // (65, 0), a runway box 0.5 m high along z at x = -40.
    void buildWorld() {
        // 33 samples a side make 32 cells of 160 / 32 = 5 m.
        constexpr int n = 33;
        std::vector<float> heights(n * n, 0.0f);
        // Heights are stored row by row along x, as fractions of the terrain's 40 m. Columns 28 to
        // 30 lie at x = 60 to 70 and rows 15 to 17 at z = -5 to 5, so 1.0 there makes the peak.
        for (int z = 15; z <= 17; ++z)
            for (int x = 28; x <= 30; ++x) heights[static_cast<std::size_t>(z * n + x)] = 1.0f;
        make("Land", {-80, 0, -80})->AddComponent<TerrainCollider>()->setHeights(n, {160, 40, 160}, heights);
        // The centre is at half the box's height, so it rests on the ground with its top at y =
        // 0.5.
        make("Runway", {-40, 0.25f, 0})->AddComponent<BoxCollider>()->setSize({10, 0.5f, 60});
    }
    // Three solid parts and a trigger underneath, as the aeroplanes have.
    GameObject* buildPlane(const Flight& f) {
        GameObject* plane = make("Plane", f.start);
        Rigidbody* rb = body(plane, 500, f.gravity);
        rb->setVelocity(f.velocity);
        make("Fuselage", {}, plane->transform())->AddComponent<BoxCollider>()->setSize({1, 1, 6});
        make("Wing", {0, 0, 0.5f}, plane->transform())->AddComponent<BoxCollider>()->setSize({8, 0.2f, 1.5f});
        make("Tail", {0, 0.5f, -2.8f}, plane->transform())
            ->AddComponent<BoxCollider>()
            ->setSize({3, 0.2f, 1});
        // Reaches down to 1.05 below the plane's origin while the fuselage ends at 0.5, so the
        // trigger comes to the ground before the solid parts do.
        auto* gear = make("Gear", {0, -0.8f, 0}, plane->transform())->AddComponent<BoxCollider>();
        gear->setSize({1, 0.5f, 1});
        gear->setIsTrigger(true);
        probe_ = plane->AddComponent<EventProbe>();
        return plane;
    }
    // Every step's pose and velocities, bit for bit, and the events.
    std::vector<std::uint64_t> fly(const Flight& f, bool skip, std::uint64_t& skipped) {
        // Set before the scene is built, so the whole run is made in one mode.
        world_->setSkipQuietTerrainPairs(skip);
        buildWorld();
        GameObject* plane = buildPlane(f);
        Rigidbody* rb = plane->GetComponent<Rigidbody>();
        std::vector<std::uint64_t> trace;
        for (int i = 0; i < 200; ++i) {
            if (f.during) f.during(i, plane);
            step();
            // Starts afresh in each step, so a step's hash does not carry over the difference of
            // an earlier one.
            std::uint64_t h = 1469598103934665603ull;
            auto mix = [&h](float v) {
                std::uint32_t bits;
                // Copying the bits makes the comparison stricter than ==, which would take 0 and
                // -0 for the same value.
                std::memcpy(&bits, &v, sizeof bits);
                h = (h ^ bits) * 1099511628211ull;
            };
            const Vector3 p = rb->position(), v = rb->velocity(), w = rb->angularVelocity();
            const Quaternion q = rb->rotation();
            for (float x : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z}) mix(x);
            // Mixing in the number of events so far ties them to their step; their texts are
            // compared apart, through events_.
            h ^= probe_->events.size() * 0x9e3779b97f4a7c15ull;
            trace.push_back(h);
        }
        // The counter and the events are taken out here because the caller resets the engine
        // before it looks at them.
        skipped = world_->quietTerrainPairsSkipped();
        events_ = probe_->events;
        return trace;
    }
    // Belongs to the scene of the latest fly() and is of no use once the engine is reset.
    EventProbe* probe_ = nullptr;
    std::vector<std::string> events_;
};

// Flies each case twice from identical fresh worlds, without and then with skipping, and demands
// the same hash after each step. The cases mix flights that stay clear, which give the skip its
// work, with ones that come into contact, where a wrong skip would show.
TEST_F(QuietTerrainPairTest, SkippingQuietPairsChangesNoStep) {
    const Flight flights[] = {
        {"cruising high over the flat", {0, 20, -40}, {0, 0, 10}, false, false, nullptr},
        {"skimming down onto the flat", {0, 1.25f, -40}, {0, -0.4f, 8}, false, true, nullptr},
        {"falling and coming to rest", {0, 6, 20}, {}, true, true, nullptr},
        {"resting, then lifted off while contacts are held",
         {0, 1.2f, 20},
         {},
         true,
         true,
         [](int step, GameObject* p) {
             // Acceleration ignores the mass of 500. The 9.81 offsets gravity of that size and
             // leaves 0.5 upward, so the plane parts from the ground slowly, after 60 steps of
             // falling and resting.
             if (step >= 60)
                 p->GetComponent<Rigidbody>()->AddForce({0, 9.81f + 0.5f, 0}, ForceMode::Acceleration);
         }},
        {"rolling along the runway", {-40, 1.7f, -20}, {0, 0, 5}, true, true, nullptr},
        {"flying into the peak", {40, 20, 0}, {15, 0, 0}, false, true, nullptr},
        {"low over the field's edge and off it", {70, 3, 50}, {0, 0, 20}, false, false, nullptr},
        {"a part moved and a part added in flight",
         {0, 20, -40},
         {0, -2, 10},
         false,
         false,
         [this](int step, GameObject* p) {
             // Both edits change the body's shape in mid-air, so anything remembered about its
             // extent must be renewed while pairs are being skipped.
             if (step == 40) p->transform()->Find("Tail")->setLocalPosition({0, 0.7f, -2.6f});
             if (step == 80) make("Probe", {0, -1, 2}, p->transform())->AddComponent<BoxCollider>();
         }},
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(f.name);
        std::uint64_t skippedOff = 0, skippedOn = 0;
        const std::vector<std::uint64_t> bullet = fly(f, false, skippedOff);
        // Copied now, because the second fly() overwrites events_.
        const std::vector<std::string> bulletEvents = events_;
        // A new engine and world for the second run; leftovers of the first, such as a second Land
        // or Plane, would make the traces differ for no good reason.
        engine_.reset();
        SetUp();
        const std::vector<std::uint64_t> skipping = fly(f, true, skippedOn);
        engine_.reset();
        SetUp();
        // The counter must stay at zero with skipping off, or the first run would be no baseline.
        EXPECT_EQ(skippedOff, 0u);
        EXPECT_GT(skippedOn, 0u);  // the case does exercise the skip
        EXPECT_EQ(events_, bulletEvents);
        bool touched = false;
        // Tests for the prefix "Hit:". The baseline has to touch, or not, as the case claims, or
        // the flight would not cover what its name says.
        for (const std::string& e : bulletEvents) touched |= e.rfind("Hit:", 0) == 0;
        EXPECT_EQ(touched, f.touches);
        for (std::size_t i = 0; i < bullet.size(); ++i)
            if (bullet[i] != skipping[i]) {
                // Stops at the first difference, since later steps start from a state that already
                // differs.
                ADD_FAILURE() << "first differs after step " << i + 1;
                break;
            }
    }
}

// The wheels' rays leave out a terrain their whole box lies above: each
// wheel must still see the ground exactly as a ray cast along it does.
TEST_F(QuietTerrainPairTest, WheelsOverHillsSeeTheGroundAsARayAlongThemDoes) {
    make("Land", {-50, 0, -50})->AddComponent<TerrainCollider>()->setRecipe("hills", 65, {100, 8, 100}, 3, 4);
    // A turned terrain over part of it: its box test turns every corner, the unturned one's needs two.
    GameObject* ridge = make("Ridge", {18, 0.5f, -48});
    ridge->transform()->setRotation(Quaternion::Euler(0, 30, 0));
    ridge->AddComponent<TerrainCollider>()->setRecipe("hills", 33, {36, 9, 36}, 9, 3);
    GameObject* cart = make("Cart", {0, 20, 0});
    cart->AddComponent<BoxCollider>()->setSize({2, 0.5f, 3});
    Rigidbody* rb = body(cart, 300, false);
    // Kinematic, so the cart stays where the loop puts it and the suspension cannot push it away.
    rb->setIsKinematic(true);
    std::vector<WheelCollider*> wheels;
    for (Vector3 m : {Vector3(-1, -0.3f, 1.2f), Vector3(1, -0.3f, 1.2f), Vector3(0, -0.3f, -1.2f)}) {
        auto* w = make("Wheel", m, cart->transform())->AddComponent<WheelCollider>();
        w->radius = 0.4f;
        wheels.push_back(w);
    }
    int grounded = 0, airborne = 0;
    for (Vector3 at :
         {Vector3(0, 0, 0), Vector3(-21.3f, 0, 7.9f), Vector3(33.1f, 0, -28.4f), Vector3(30.2f, 0, -36.6f)}) {
        // An eighth is exact in binary, so the 85 heights carry no rounding. With four places and
        // three wheels that makes 1020 comparisons, from well above the ground to sunk into it.
        for (float y = 10; y >= -0.5f; y -= 0.125f) {
            SCOPED_TRACE("at " + std::to_string(at.x) + ", " + std::to_string(y) + ", " +
                         std::to_string(at.z));
            cart->transform()->setPosition({at.x, y, at.z});
            // The wheels are read after this step, so that they have looked at the ground from the
            // new position.
            step();
            for (WheelCollider* w : wheels) {
                const WheelCollider::Ray ray = w->suspensionRay();
                RaycastHit cast;
                const bool met = Physics::Raycast(ray.origin, ray.direction, cast, ray.length);
                WheelHit hit;
                // The plain raycast is the reference: a terrain wrongly left out would show up as
                // a wheel in the air where the ray meets ground.
                ASSERT_EQ(w->GetGroundHit(hit), met);
                (met ? grounded : airborne) += 1;
                if (!met) continue;
                EXPECT_EQ(hit.collider, cast.collider);
                // Compared without tolerance, since both are meant to be the same cast along the
                // same ray.
                EXPECT_EQ(hit.point.x, cast.point.x);
                EXPECT_EQ(hit.point.y, cast.point.y);
                EXPECT_EQ(hit.point.z, cast.point.z);
            }
        }
    }
    // Both outcomes must be common, or the comparison would prove little.
    EXPECT_GT(grounded, 20);
    EXPECT_GT(airborne, 50);
}

}  // namespace
}  // namespace sky::test
