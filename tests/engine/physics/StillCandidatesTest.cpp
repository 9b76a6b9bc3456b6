// Queries take still colliders from a kept list; after every kind of change
// that list must give exactly what asking the broadphase afresh gives.
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"

namespace sky::test {
namespace {

// Copying the bytes makes equality exact: 0.0 and -0.0 count as different, and so do two floats
// one rounding apart. memcpy is the way to read a float's bytes without breaking the aliasing
// rules.
std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// One query's answer, bit for bit.
std::string describe(bool found, const RaycastHit& h) {
    // Returns before touching h, because probe reuses one RaycastHit for all its rays and on a
    // miss it may still hold an earlier answer.
    if (!found) return "miss";
    return h.collider->gameObject()->name() + " " + std::to_string(bits(h.distance)) + " " +
           std::to_string(bits(h.normal.x)) + "," + std::to_string(bits(h.normal.y)) + "," +
           std::to_string(bits(h.normal.z)) + " " + std::to_string(bits(h.point.x)) + "," +
           std::to_string(bits(h.point.y)) + "," + std::to_string(bits(h.point.z));
}

// The first answer that differs, or "" when all agree.
std::string firstDifference(const std::vector<std::string>& kept, const std::vector<std::string>& fresh) {
    // Sizes can differ because probe adds one entry per RaycastAll hit. Checking them first also
    // keeps the index below valid for both lists.
    if (kept.size() != fresh.size())
        return std::to_string(kept.size()) + " answers kept, " + std::to_string(fresh.size()) + " fresh";
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i] != fresh[i])
            return "probe " + std::to_string(i) + ": kept " + kept[i] + ", fresh " + fresh[i];
    return "";
}

// The fixture's helpers and objects are public because the change functions in the table are plain
// lambdas outside the class and reach them through a reference.
class StillCandidatesTest : public PhysicsTest {
public:
    using PhysicsTest::make;
    using PhysicsTest::step;

    // Hills, two boxes, a ball and a still trigger around the origin.
    void buildWorld() {
        make("Hills", {-60, 0, -60})
            ->AddComponent<TerrainCollider>()
            ->setRecipe("hills", 33, {120, 12, 120}, 3);
        crate = make("Crate", {5, 14, 5});
        crate->AddComponent<BoxCollider>()->setSize({6, 2, 6});
        // The shelf has no collider itself. Its plank sits at world (-10, 16, 0) and can be moved
        // by writing only the parent's transform.
        shelf = make("Shelf", {-10, 0, 0});
        make("Plank", {0, 16, 0}, shelf->transform())->AddComponent<BoxCollider>()->setSize({4, 0.5f, 30});
        make("Ball", {9, 18, -9})->AddComponent<SphereCollider>()->setRadius(3);
        far = make("Far", {200, 21, 0});
        far->AddComponent<BoxCollider>()->setSize({4, 1, 4});
        // Spans x -13 to -5 and z 5 to 13, so four of the grid's down rays (x -12 and -6, z 6 and
        // 12) pass through it.
        auto* mist = make("Mist", {-9, 20, 9})->AddComponent<BoxCollider>();
        mist->setSize({8, 8, 8});
        mist->setIsTrigger(true);
    }
    // Down rays over a grid, slanted ones, short ones, with and without triggers.
    std::vector<std::string> probe(Vector3 at) {
        // The order of the answers is fixed, so an index means the same ray in two runs: 25 grid
        // points with four queries each give the first 100 entries, and the RaycastAll hits
        // follow.
        std::vector<std::string> out;
        RaycastHit hit;
        // Close together, so that the kept lists serve many of them.
        for (float x = -12; x <= 12; x += 6)
            for (float z = -12; z <= 12; z += 6) {
                const Vector3 o = at + Vector3(x, 40, z);
                // describe takes hit by reference and reads it only after Raycast has returned, so
                // filling and passing it in one call is fine.
                out.push_back(describe(Physics::Raycast(o, Vector3::down(), hit), hit));
                out.push_back(describe(
                    Physics::Raycast(o, Vector3::down(), hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                                     QueryTriggerInteraction::Collide),
                    hit));
                // Around the origin this ray runs from y = 17 down to 14. At grid point (6, 6) it
                // can still reach the crate's top at y = 15; surfaces below 14 must be a miss.
                out.push_back(
                    describe(Physics::Raycast(o - Vector3(0, 23, 0), Vector3::down(), hit, 3), hit));
                // Drifts 0.3 in x and 0.2 in z for each metre down, so it leaves the column it
                // started in.
                out.push_back(describe(Physics::Raycast(o, Vector3(0.3f, -1, 0.2f), hit, 30), hit));
            }
        std::vector<RaycastHit> all;
        for (float x = -12; x <= 12; x += 6) {
            // Hits are compared position by position, so the order in which RaycastAll lists them
            // must agree too. Only the first n entries are read.
            const int n = Physics::RaycastAll(at + Vector3(x, 40, 2), Vector3(-0.1f, -1, 0.05f), all);
            for (int i = 0; i < n; ++i)
                out.push_back("all " + describe(true, all[static_cast<std::size_t>(i)]));
        }
        return out;
    }
    // Must run with no step or change between it and the probe it is compared with. It leaves
    // keeping switched on, whatever the setting was before.
    std::vector<std::string> probeFresh(Vector3 at) {
        world_->setCacheStillCandidates(false);
        std::vector<std::string> out = probe(at);
        world_->setCacheStillCandidates(true);
        return out;
    }

    GameObject* crate = nullptr;
    GameObject* shelf = nullptr;
    GameObject* far = nullptr;  // well away from the probes
    Vector3 probeAt;
};

struct StillChange {
    const char* name;
    std::function<void(StillCandidatesTest&)> change;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const StillChange& c, std::ostream* os) {
    *os << c.name;
}

class StillChangeCase : public StillCandidatesTest, public ::testing::WithParamInterface<StillChange> {};

TEST_P(StillChangeCase, KeptCandidatesAnswerAsTheBroadphaseDoes) {
    buildWorld();
    step();
    const std::vector<std::string> before = probe({});  // keeps the lists
    ASSERT_EQ(firstDifference(before, probeFresh({})), "");
    GetParam().change(*this);
    // Asked after the change but with keeping off, this is the reference. If it equalled the
    // answers from before, outdated lists would pass unnoticed, hence the check that follows.
    const std::vector<std::string> fresh = probeFresh(probeAt);
    ASSERT_NE(firstDifference(before, fresh), "") << "the change must be visible to the probes";
    EXPECT_EQ(firstDifference(probe(probeAt), fresh), "");
    // Bodies may move during these steps, so the reference is taken anew rather than reused.
    step(3);  // and once things settle
    EXPECT_EQ(firstDifference(probe(probeAt), probeFresh(probeAt)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, StillChangeCase,
    ::testing::Values(
        StillChange{"ABoxAdded",
                    [](StillCandidatesTest& t) {
                        // No step follows, so the queries have to see the new box at once.
                        t.make("Roof", {-5, 25, -5})->AddComponent<BoxCollider>()->setSize({10, 1, 10});
                    }},
        StillChange{"ABoxDisabled",
                    [](StillCandidatesTest& t) { t.crate->GetComponent<BoxCollider>()->setEnabled(false); }},
        StillChange{"ABoxDestroyed",
                    [](StillCandidatesTest& t) {
                        Destroy(t.crate);
                        t.step();
                    }},
        StillChange{"ABoxMovedByHandThenAStep",
                    [](StillCandidatesTest& t) {
                        t.crate->transform()->setPosition({-20, 22, -20});
                        t.step();
                    }},
        StillChange{"ABoxMovedByHandThenSynced",
                    [](StillCandidatesTest& t) {
                        // Here SyncTransforms alone, without a step, has to bring the written pose
                        // to the queries.
                        t.crate->transform()->setPosition({20, 12, 22});
                        Physics::SyncTransforms();
                    }},
        StillChange{"AFarBoxMovedUnderTheRays",
                    [](StillCandidatesTest& t) {
                        t.far->transform()->setPosition({2, 21, -2});
                        t.step();
                    }},
        StillChange{"AFarBoxGrownUnderTheRays",
                    [](StillCandidatesTest& t) {
                        // The box stays centred at x = 200, but half of 420 reaches back to x =
                        // -10, over the middle of the grid. Only its extent changes, not its
                        // transform.
                        t.far->GetComponent<BoxCollider>()->setSize({420, 1, 6});
                    }},
        StillChange{"AParentMoved",
                    [](StillCandidatesTest& t) {
                        // Carries the plank from x = -10 to 12 and from y = 16 to 19, though its
                        // own local position is untouched.
                        t.shelf->transform()->setPosition({12, 3, 0});
                        t.step();
                    }},
        StillChange{"ABoxResized",
                    [](StillCandidatesTest& t) {
                        t.crate->GetComponent<BoxCollider>()->setSize({14, 5, 14});
                    }},
        StillChange{"ABoxMadeATrigger",
                    [](StillCandidatesTest& t) { t.crate->GetComponent<BoxCollider>()->setIsTrigger(true); }},
        StillChange{"ATerrainAdded",
                    [](StillCandidatesTest& t) {
                        t.make("Mesa", {-30, 8, -30})
                            ->AddComponent<TerrainCollider>()
                            ->setRecipe("hills", 17, {40, 6, 40}, 7);
                    }},
        StillChange{"TheRaysMovedFarOff",
                    [](StillCandidatesTest& t) {
                        // Covers x 290 to 310, so of the grid moved to x = 300 the columns at 294,
                        // 300 and 306 can hit it while 288 and 312 pass by. Lists gathered around
                        // the origin must not answer here.
                        t.make("FarRoof", {300, 10, 0})->AddComponent<BoxCollider>()->setSize({20, 1, 20});
                        t.probeAt = {300, 0, 0};
                    }},
        StillChange{"ABodyMovedUnderTheRays",
                    [](StillCandidatesTest& t) {
                        GameObject* lift = t.make("Lift", {40, 30, 40});
                        lift->AddComponent<BoxCollider>()->setSize({5, 1, 5});
                        Rigidbody* rb = lift->AddComponent<Rigidbody>();
                        rb->setIsKinematic(true);
                        // The body first takes part in a step away from the rays; MovePosition
                        // then carries it over the origin during the next one.
                        t.step();
                        rb->MovePosition({0, 30, 0});
                        t.step();
                    }},
        StillChange{"ABodyFallingThroughTheRays",
                    [](StillCandidatesTest& t) {
                        // Its centre is about 0.7 m from the ray at (0, 0), well inside the 1.5 m
                        // radius. It is still falling during the test's later steps, so the two
                        // comparisons meet it at different heights.
                        GameObject* rock = t.make("Rock", {0.5f, 35, -0.5f});
                        rock->AddComponent<SphereCollider>()->setRadius(1.5f);
                        rock->AddComponent<Rigidbody>()->setMass(10);
                        t.step(4);
                    }},
        StillChange{"ATriggerRidingABody",
                    [](StillCandidatesTest& t) {
                        GameObject* cart = t.make("Cart", {-7, 28, 7.5f});
                        cart->AddComponent<Rigidbody>()->setUseGravity(false);
                        // The trigger sits on a child, and the cart has no collider of its own.
                        // The ray at (-6, 6) passes about 1.8 m from its centre, just within the
                        // radius of 2.
                        auto* halo = t.make("Halo", {}, cart->transform())->AddComponent<SphereCollider>();
                        halo->setRadius(2);
                        halo->setIsTrigger(true);
                        t.step(2);
                    }}),
    [](const ::testing::TestParamInfo<StillChange>& i) { return std::string(i.param.name); });

// Wheels ask about the box around their rays: a cart rolling over hills
// past boxes placed, moved and taken away must roll exactly alike either way.
TEST_F(StillCandidatesTest, WheelsRollAlikeWithKeptCandidates) {
    // Builds the same scene and drives it for 300 steps, returning the cart's position and
    // velocity bits. Only the keep flag may differ between two calls.
    auto run = [this](bool keep) {
        world_->setCacheStillCandidates(keep);
        make("Hills", {-100, 0, -100})
            ->AddComponent<TerrainCollider>()
            ->setRecipe("hills", 65, {200, 4, 200}, 5);
        GameObject* cart = make("Cart", {0, 5, -60});
        cart->AddComponent<BoxCollider>()->setSize({2, 0.6f, 4});
        Rigidbody* rb = body(cart, 800);
        rb->setVelocity({0, 0, 12});
        for (Vector3 m : {Vector3(-1, -0.3f, 1.5f), Vector3(1, -0.3f, 1.5f), Vector3(-1, -0.3f, -1.5f),
                          Vector3(1, -0.3f, -1.5f)}) {
            auto* w = make("Wheel", m, cart->transform())->AddComponent<WheelCollider>();
            w->radius = 0.4f;
            w->suspensionDistance = 0.3f;
        }
        GameObject* bump = nullptr;
        std::vector<std::uint32_t> trace;
        for (int i = 0; i < 300; ++i) {
            // The bump is placed relative to the cart, so a small difference between the runs
            // would also shift the obstacle and grow instead of fading.
            const Vector3 p = cart->transform()->position();
            if (i == 40) {
                bump = make("Bump", p + Vector3(0, -1.2f, 14));
                bump->AddComponent<BoxCollider>()->setSize({6, 1.6f, 2});
            }
            if (i == 120) bump->transform()->setPosition(p + Vector3(0.5f, -1.3f, 10));
            if (i == 200) Destroy(bump);
            step();
            const Vector3 q = rb->position(), v = rb->velocity();
            // Six values per step; the failure message below divides by this number.
            for (float f : {q.x, q.y, q.z, v.x, v.y, v.z}) trace.push_back(bits(f));
        }
        return trace;
    };
    const std::vector<std::uint32_t> kept = run(true);
    // The second run needs a fresh world without the first run's objects. The lambda reads world_
    // through this on each call, so it uses whatever SetUp leaves there; the trace holds plain
    // numbers and outlives the reset.
    engine_.reset();
    SetUp();
    const std::vector<std::uint32_t> fresh = run(false);
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i] != fresh[i]) {
            // Index 13, for example, gives 13 / 6 + 1 = 3, the third step. Later values follow
            // from the first difference, so only that one is reported.
            ADD_FAILURE() << "first differs after step " << i / 6 + 1;
            break;
        }
}

}  // namespace
}  // namespace sky::test
