/*
 * Casts rays into small scenes over a terrain and checks what they meet, how far away, and what
 * the hit says about it. Simple scenes are checked against distances worked out by hand. Crowded
 * or hilly ones are checked against a second way to the answer: the sampled height, the full list
 * of hits, an unlimited ray, or another search for the world's farthest corner. Further tests
 * move, scale or switch off colliders between rays, to pin down when a query must see the change.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace sky::test {
namespace {

// A flat 200 m terrain with its surface at y = 0, corner at (-100, 0, -100).
class RaycastTest : public PhysicsTest {
protected:
    // The base set-up comes first, because make() needs the scene it creates. A terrain grows from
    // its object's position towards +x and +z, so the corner is at -100 to centre the 200 m field.
    void SetUp() override {
        PhysicsTest::SetUp();
        field = make("Field", {-100, 0, -100});
        field->setTag("Ground");
        terrain = field->AddComponent<TerrainCollider>();
        terrain->setRecipe("flat", 65, {200, 50, 200});
    }
    GameObject* field = nullptr;
    TerrainCollider* terrain = nullptr;
};

// With hits false the distance is not looked at and stands at 0.
struct DownCase {
    Vector3 origin;
    float maxDistance;
    bool hits;
    float distance;
};

class RayDown : public RaycastTest, public ::testing::WithParamInterface<DownCase> {};

TEST_P(RayDown, MeasuresTheHeightAboveFlatGround) {
    const DownCase& c = GetParam();
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(c.origin, Vector3::down(), hit, c.maxDistance), c.hits);
    // After a miss the hit holds nothing to check.
    if (!c.hits) return;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.collider, terrain);
    // A collider without a body reports its own transform and no rigidbody.
    EXPECT_EQ(hit.transform, field->transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// The rows cover the middle, a spot 1 m from the corner, a great height, and three misses. A limit
// of 9.5 falls short of ground 10 below, x = 150 is past the edge at 100, and a ray starting under
// the surface only goes further away.
INSTANTIATE_TEST_SUITE_P(
    Table, RayDown,
    ::testing::Values(DownCase{{0, 10, 0}, Mathf::Infinity, true, 10},
                      DownCase{{33.3f, 1.9f, -12}, Mathf::Infinity, true, 1.9f},
                      DownCase{{99, 2.1f, 99}, 5, true, 2.1f},
                      DownCase{{0, 500, 0}, Mathf::Infinity, true, 500}, DownCase{{0, 10, 0}, 9.5f, false, 0},
                      DownCase{{150, 10, 0}, Mathf::Infinity, false, 0},  // beside the field
                      DownCase{{0, -1, 0}, Mathf::Infinity, false, 0}));  // below it

TEST_F(RaycastTest, AMissLeavesTheHitAlone) {
    RaycastHit hit;
    // A marker value that a miss must not overwrite, so that callers may keep an earlier hit.
    hit.distance = 42;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::up(), hit));
    // A direction of zero length has nowhere to go and counts as a miss.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::zero(), hit));
    EXPECT_EQ(hit.distance, 42);
}

// From above the ray meets Cloud at y = 7, Ignored at 5, Roof at 3 and then Field, so the name
// returned tells which of them the mask and the trigger setting let through.
TEST_F(RaycastTest, LayerMasksAndTriggersDecideWhatIsSeen) {
    GameObject* ignored = make("Ignored", {0, 5, 0});
    ignored->setLayer(Physics::IgnoreRaycastLayer);
    ignored->AddComponent<BoxCollider>();
    GameObject* roof = make("Roof", {0, 3, 0});
    roof->setLayer(8);
    roof->AddComponent<BoxCollider>()->setSize({4, 0.2f, 4});
    GameObject* cloud = make("Cloud", {0, 7, 0});
    cloud->AddComponent<SphereCollider>()->setIsTrigger(true);

    // Masks have one bit per layer: 1 << 8 sees the roof alone, 1 << 0 finds the field on the
    // default layer, and 1 << 9 matches nothing here even with triggers included.
    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    } cases[] = {
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, "Roof"},
        {Physics::AllLayers, QueryTriggerInteraction::Ignore, "Ignored"},
        {Physics::AllLayers, QueryTriggerInteraction::Collide, "Cloud"},
        {1 << 0, QueryTriggerInteraction::Ignore, "Field"},
        {1 << 8, QueryTriggerInteraction::Ignore, "Roof"},
        {1 << 9, QueryTriggerInteraction::Collide, ""},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool any = Physics::Raycast({0, 20, 0}, Vector3::down(), hit, Mathf::Infinity, c.mask, c.triggers);
        // The collider is read only after a hit.
        EXPECT_EQ(any ? hit.collider->gameObject()->name() : std::string(), c.expected) << "mask " << c.mask;
    }
    RaycastHit roofHit;
    // At x = z = 1 the ray passes beside the unit box and the ball but still over the roof, whose
    // top is at 3 + 0.1.
    ASSERT_TRUE(Physics::Raycast({1, 20, 1}, Vector3::down(), roofHit));
    EXPECT_NEAR(roofHit.distance, 20 - 3.1f, 1e-3f);
}

TEST_F(RaycastTest, ARayFromInsideASolidPassesThroughIt) {
    GameObject* hull = make("Hull", {0, 2, 0});
    hull->AddComponent<BoxCollider>()->setSize({2, 2, 2});
    RaycastHit hit;
    // The hull spans y = 1 to 3 and the ray starts at 2.5 inside it, so the first hit is the
    // ground 2.5 below.
    ASSERT_TRUE(Physics::Raycast({0, 2.5f, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, terrain);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));  // from outside it is hit
    EXPECT_NEAR(hit.distance, 2, 1e-3f);
}

// The sphere is on a child while the body is on its parent: the hit names the child's collider but
// the parent's body and transform. The sphere's top at 5.5 is 14.5 below the origin.
TEST_F(RaycastTest, HitsABodysColliderAndNamesTheBody) {
    GameObject* plane = make("Plane", {10, 5, 0});
    GameObject* hull = make("Hull", {0, 0, 0}, plane->transform());
    hull->AddComponent<SphereCollider>();
    Rigidbody* rb = body(plane, 1, false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 20, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, hull->GetComponent<SphereCollider>());
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, plane->transform());
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
    // Moved by hand, the body is found at its new place before any step.
    plane->transform()->setPosition({10, 8, 0});
    ASSERT_TRUE(Physics::Raycast({10, 20, 0}, Vector3::down(), hit));
    // The top is now at 8.5, and no step or sync came in between; a static collider moved by hand
    // needs one of them.
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
}

TEST_F(RaycastTest, HillsAreHitWhereTheirSurfaceIs) {
    terrain->setRecipe("hills", 33, {200, 40, 200}, 7, 3);
    int above = 0;
    for (int i = 0; i < 40; ++i) {
        // Walks diagonally across the field, from (-90, -80) to (85.5, 64.3), with uneven strides
        // so that the points fall at varied places within the cells. 100 is above the 40 m the
        // hills can reach.
        Vector3 p(-90 + 4.5f * static_cast<float>(i), 100, -80 + 3.7f * static_cast<float>(i));
        float h = 0;
        ASSERT_TRUE(terrain->SampleHeight(p, h));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(p, Vector3::down(), hit));
        EXPECT_NEAR(hit.point.y, h, 2e-3f) << "at " << p.x << ", " << p.z;
        // Counts points on raised ground, since a flat result would agree with the sample without
        // testing any slope.
        above += h > 1;
    }
    EXPECT_GT(above, 10);  // the hills are real
}

TEST_F(RaycastTest, RaycastAllListsEachColliderOnceNearestFirst) {
    GameObject* box = make("Box", {0, 4, 0});
    box->AddComponent<BoxCollider>();
    GameObject* deck = make("Deck", {0, 8, 0});
    // A mesh box is crossed at its top and its bottom face, yet must be listed once.
    deck->AddComponent<MeshCollider>()->setRecipe("box", {3, 1, 3});
    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::RaycastAll({0, 20, 0}, Vector3::down(), hits), 3);
    EXPECT_EQ(hits[0].collider->gameObject(), deck);
    // The tops are at 8.5, 4.5 and 0, so the hits come at 11.5, 15.5 and 20.
    EXPECT_NEAR(hits[0].distance, 11.5f, 1e-3f);
    EXPECT_EQ(hits[1].collider->gameObject(), box);
    EXPECT_EQ(hits[2].collider->gameObject(), field);
}

// Boxes, spheres, capsules, a mesh and a body of two colliders over hills,
// stacked and overlapping: from every side and slant the nearest hit is the
// first of the full list, however the objects lie in the broadphase.
TEST_F(RaycastTest, TheNearestHitIsTheFirstOfAllHitsThroughAClutteredScene) {
    terrain->setRecipe("hills", 33, {200, 40, 200}, 7, 3);
    // Sizes and places shift with i so that neighbours overlap, which gives rays several colliders
    // at close distances.
    for (int i = 0; i < 5; ++i) {
        const float f = static_cast<float>(i);
        make("Box" + std::to_string(i), {-20 + 9 * f, 12 + 3 * f, 4 - 2 * f})
            ->AddComponent<BoxCollider>()
            ->setSize(Vector3(6, 2 + f, 5));
        make("Ball" + std::to_string(i), {-16 + 8 * f, 18, 2 * f})
            ->AddComponent<SphereCollider>()
            ->setRadius(2 + f);
        make("Post" + std::to_string(i), {-12 + 7 * f, 20, -3})->AddComponent<CapsuleCollider>();
    }
    make("Deck", {4, 26, 0})->AddComponent<MeshCollider>()->setRecipe("box", {14, 1, 9});
    GameObject* cart = make("Cart", {0, 30, 6});
    body(cart, 1, false);
    cart->AddComponent<BoxCollider>()->setSize(Vector3(4, 1, 4));
    // Together with the cart's own box this makes two colliders on one body, which must be told
    // apart in the hits.
    make("Lid", {1, 1.5f, 0}, cart->transform())->AddComponent<SphereCollider>();
    int hitCount = 0;
    for (int i = 0; i < 60; ++i) {
        // The origins circle the scene about three and a half times at radius 30 while sinking
        // from 45 to 15.5, and the aim wanders about the middle, so the rays come in at many
        // slants.
        const float a = 0.37f * static_cast<float>(i);
        const Vector3 origin(30 * std::cos(a), 45 - 0.5f * static_cast<float>(i), 30 * std::sin(a));
        const Vector3 aim(3 * std::sin(2.1f * a), 16 + static_cast<float>(i % 7), -2 * std::cos(1.3f * a));
        // Left unnormalised on purpose of the comparison: both calls get the same direction,
        // whatever its length.
        const Vector3 dir = aim - origin;
        RaycastHit nearest;
        std::vector<RaycastHit> all;
        const bool hit = Physics::Raycast(origin, dir, nearest);
        // Both queries must also agree on whether there is a hit at all.
        ASSERT_EQ(hit, Physics::RaycastAll(origin, dir, all) > 0) << "ray " << i;
        if (!hit) continue;
        ++hitCount;
        // Exact equality, since both should report the same contact of the same ray.
        EXPECT_EQ(nearest.distance, all[0].distance) << "ray " << i;
        // If the two nearest colliders are equally far, either may rightly come first, so the
        // identity is checked only when the first hit stands alone.
        if (all.size() < 2 || all[1].distance != all[0].distance) {
            EXPECT_EQ(nearest.collider, all[0].collider) << "ray " << i;
        }
    }
    // Makes sure that most of the 60 rays got as far as the comparison.
    EXPECT_GT(hitCount, 40);
}

// Short rays over a flat field crossed by a ridge along z and a bank along
// x, just clear of the ground or just reaching it, down and slanted: each
// hits exactly when a ray without a length meets the ground within reach.
TEST_F(RaycastTest, ShortRaysHitExactlyWhenTheGroundIsWithinReach) {
    constexpr int n = 9;  // 25 m cells
    std::vector<float> heights(n * n, 0.0f);
    for (int z = 0; z < n; ++z) heights[z * n + 4] = 0.5f;  // ridge at x = 0, 20 m high
    // Row 2 lies at -100 + 2 * 25 = -50, and 0.25 of 40 m makes the bank 10 m high. Taking the
    // larger value keeps the ridge whole where the two cross.
    for (int x = 0; x < n; ++x) heights[2 * n + x] = std::max(heights[2 * n + x], 0.25f);  // bank at z = -50
    terrain->setHeights(n, {200, 40, 200}, heights);
    // Straight down, steep, shallow, and upwards; the last climbs faster than the slopes here and
    // supplies sure misses.
    const Vector3 dirs[] = {Vector3::down(), Vector3(0.3f, -1, 0.2f), Vector3(-1, -0.4f, 0.5f),
                            Vector3(0.2f, 1, 0)};
    int hits = 0, misses = 0;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            const Vector3 above(-95 + 16.3f * static_cast<float>(i), 0, -95 + 16.1f * static_cast<float>(j));
            float h = 0;
            ASSERT_TRUE(terrain->SampleHeight(above, h));
            for (const Vector3& dir : dirs)
                for (float lift : {0.05f, 0.4f, 0.9f, 3.0f})
                    for (float reach : {0.5f, 1.0f, 2.5f}) {
                        const Vector3 from(above.x, h + lift, above.z);
                        RaycastHit far, near;
                        const bool any = Physics::Raycast(from, dir, far);
                        // The ray without a limit is the reference; a limited one must hit exactly
                        // when this distance is within its reach.
                        const bool within = any && far.distance <= reach;
                        ASSERT_EQ(Physics::Raycast(from, dir, near, reach), within)
                            << "at " << from.x << ", " << from.y << ", " << from.z << " reach " << reach;
                        if (!within) {
                            ++misses;
                            continue;
                        }
                        ++hits;
                        // The two rays differ in length, so their distances may differ by
                        // rounding.
                        EXPECT_NEAR(near.distance, far.distance, 1e-3f);
                    }
        }
    // 144 points, 4 directions, 4 heights and 3 reaches make 6912 rays. Straight down alone, 8 of
    // the 12 height and reach pairs hit, which gives 1152 hits.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
}

TEST_F(RaycastTest, PrimitivesAreMetExactlyFromEverySide) {
    GameObject* pole = make("Pole", {0, 5, 0});
    pole->AddComponent<CapsuleCollider>()->setHeight(4);  // y from 3 to 7, radius 0.5
    GameObject* ball = make("Ball", {20, 5, 0});
    ball->transform()->setLocalScale({2, 2, 2});
    ball->AddComponent<SphereCollider>();  // radius 1 after scale
    GameObject* crate = make("Crate", {-20, 5, 0});
    crate->transform()->setRotation(Quaternion::Euler(0, 45, 0));
    crate->AddComponent<BoxCollider>();
    // A distance of 0 marks an expected miss, and a zero normal one that is not compared. The
    // turned box has none to compare because the ray meets it on an edge, where two faces share
    // the point.
    struct Case {
        Vector3 origin, dir;
        float distance;
        Vector3 normal;
    } cases[] = {
        {{0, 20, 0}, Vector3::down(), 20 - 7.0f, Vector3::up()},               // cap
        {{-10, 5, 0}, Vector3::right(), 9.5f, Vector3::left()},                // side
        {{0, 2.9f, -10}, Vector3::forward(), 0, Vector3()},                    // passes under
        {{20, 5, -10}, Vector3::forward(), 9, Vector3::back()},                // scaled sphere
        {{-20, 5, -10}, Vector3::forward(), 10 - std::sqrt(0.5f), Vector3()},  // turned box: hits an edge
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The limit of 30 is beyond the farthest expected hit, at 13.
        bool any = Physics::Raycast(c.origin, c.dir, hit, 30);
        EXPECT_EQ(any, c.distance > 0) << c.origin.x << " " << c.origin.y;
        if (!any || c.distance == 0) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        if (c.normal.sqrMagnitude() > 0) {
            EXPECT_EQ(hit.normal, c.normal);
        }
    }
}

// One crate is changed step by step, so the expected distances build on each other: the order of
// the blocks matters.
TEST_F(RaycastTest, ChangesMadeByGameCodeAreSeen) {
    GameObject* crate = make("Crate", {0, 5, 0});
    auto* box = crate->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);
    box->setSize({1, 3, 1});  // rebuilt before the next query
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit));
    // A height of 3 around y = 5 puts the top at 6.5.
    EXPECT_NEAR(hit.distance, 13.5f, 1e-4f);
    crate->transform()->setLocalScale({1, 2, 1});
    step();
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit));
    // The scale multiplies the collider's size: 3 * 2 = 6 high, with the top at 5 + 3 = 8.
    EXPECT_NEAR(hit.distance, 12, 1e-4f);
    // A static collider moved by hand: seen after a step, or at once after SyncTransforms.
    crate->transform()->setPosition({0, 8, 0});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit));
    // The box is still 6 high, so its top is at 8 + 3 = 11.
    EXPECT_NEAR(hit.distance, 9, 1e-4f);
    // A disabled collider is out of the query at once, without a step, and the ray goes on to the
    // ground.
    box->setEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, terrain);
    box->setEnabled(true);
    // Enabled again but now a trigger, which a ray with the default settings passes through.
    box->setIsTrigger(true);
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, terrain);
}

TEST_F(RaycastTest, AColliderCarriedByItsParentAfterQuietStepsIsSeenWhereItWent) {
    // Nothing moves for a while, so steps skip looking at placements; then
    // only an ancestor of a static collider moves.
    GameObject* rig = make("Rig", {0, 0, 0});
    GameObject* crate = make("Crate", {0, 5, 0}, rig->transform());
    crate->AddComponent<BoxCollider>();
    // Enough steps without movement for the world to settle into its quiet state before the parent
    // moves.
    step(5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);
    rig->transform()->setPosition({0, 3, 0});
    step();
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit));
    // The crate is carried from 5 to 8, so its top is at 8.5.
    EXPECT_NEAR(hit.distance, 11.5f, 1e-4f);
    rig->transform()->setLocalScale({1, 2, 1});  // the box grows with its parent
    step(3);
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), hit));
    // The parent at 3 doubles the crate's offset of 5 to 10 and its half height to 1, so the top
    // is at 14 and the distance is 6.
    EXPECT_NEAR(hit.distance, 20 - (3 + 10 + 1), 1e-4f);
}

// A ray without an end is cut at the world's farthest corner from its
// origin. Found axis by axis, that corner must give the very length the
// eight corners measured one by one give: a terrain's hit is a fraction of it.
TEST_F(RaycastTest, RaysWithoutAnEndReachAsFarWhicheverWayTheCornerIsFound) {
    terrain->setRecipe("hills", 33, {200, 40, 200}, 7, 3);
    // The two distant boxes stretch the world's bounds unevenly, so that the farthest corner
    // differs between origins and lies far beyond the terrain.
    make("FarEast", {900, 5, 20})->AddComponent<BoxCollider>()->setSize({10, 10, 10});
    make("HighNorth", {-30, 300, -700})->AddComponent<BoxCollider>()->setSize({4, 4, 4});
    // Casts the same rays with one way of finding the corner and returns the results as text, so
    // that two runs can be compared item by item.
    auto answers = [&](bool byAxis) {
        world_->setFarthestCornerByAxis(byAxis);
        std::vector<std::string> out;
        // Writes out the exact bits, since the smallest difference in the ray's length would shift
        // a terrain hit and rounded digits could hide it.
        auto bits = [](float v) {
            std::uint32_t b;
            std::memcpy(&b, &v, sizeof b);
            return std::to_string(b) + " ";
        };
        RaycastHit hit;
        std::vector<RaycastHit> all;
        // The origins lie over the field, near the distant boxes and far outside the world's
        // bounds, where the ray's length is greatest.
        for (Vector3 o :
             {Vector3(0, 60, 0), Vector3(-95, 45, 90), Vector3(850, 20, 15), Vector3(-40, 290, -650),
              Vector3(3000, -50, 3000), Vector3(-2000, 800, 100), Vector3(12.5f, 41, -77)})
            for (Vector3 d : {Vector3::down(), Vector3(0.2f, -1, 0.1f), Vector3(-0.6f, -0.3f, 0.4f),
                              Vector3(1, -0.05f, 0), Vector3(-1, -0.02f, -0.3f)}) {
                const bool found = Physics::Raycast(o, d, hit);
                out.push_back(found ? hit.collider->gameObject()->name() + " " + bits(hit.distance) +
                                          bits(hit.point.x) + bits(hit.point.y) + bits(hit.point.z)
                                    : "miss");
                // Adds one entry per hit, so the number of answers depends on what was hit.
                const int n = Physics::RaycastAll(o, d, all);
                for (int i = 0; i < n; ++i)
                    out.push_back("all " + bits(all[static_cast<std::size_t>(i)].distance));
            }
        return out;
    };
    const std::vector<std::string> byAxis = answers(true);
    const std::vector<std::string> byCorner = answers(false);
    // Must hold before the loop, which indexes both lists by the length of the first.
    ASSERT_EQ(byAxis.size(), byCorner.size());
    int hits = 0;
    for (std::size_t i = 0; i < byAxis.size(); ++i) {
        EXPECT_EQ(byAxis[i], byCorner[i]) << "answer " << i;
        // Counts the answers that begin with the terrain's name, as only terrain hits depend on
        // the ray's length in the way tested here.
        hits += byAxis[i].rfind("Field", 0) == 0;
    }
    EXPECT_GT(hits, 5) << "the terrain must be hit from near and far";
}

}  // namespace
}  // namespace sky::test
