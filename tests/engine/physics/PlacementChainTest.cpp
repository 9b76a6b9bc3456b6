// A collider follows every kind of change on its chain of transforms, even
// after quiet steps in which the world only compared the chain's versions.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace sky::test {
namespace {

// The table's changes are free lambdas, not members, so what they use (make, step, links, crate)
// is public here; the rest stays protected.
class PlacementChainTest : public PhysicsTest {
public:
    using PhysicsTest::make;
    using PhysicsTest::step;

protected:
    // A chain of `depth` objects above a unit box, each a step up and aside
    // from its parent, so that moving, turning or scaling any of them moves the box.
    void build(int depth, bool onBody) {
        // A null parent puts Link0 at the top of the scene. With depth 3 the links stand at (0, 2,
        // 0), (1, 2.5, 0) and (2, 3, 0), and the crate at (2.5, 4, 0).
        Transform* parent = nullptr;
        for (int i = 0; i < depth; ++i) {
            GameObject* link =
                make("Link" + std::to_string(i), i == 0 ? Vector3(0, 2, 0) : Vector3(1, 0.5f, 0), parent);
            links.push_back(link);
            parent = link->transform();
        }
        // The body sits on the last link, so the crate's box becomes one of its parts rather than
        // a static collider. Being kinematic, it moves only when a test moves its transforms.
        if (onBody) {
            carrier = body(links.back(), 1, false);
            carrier->setIsKinematic(true);
        }
        crate = make("Crate", {0.5f, 1, 0}, parent);
        box = crate->AddComponent<BoxCollider>();
        // Has no collider and stands well aside, so its movement cannot disturb the rays.
        other = make("Other", {-20, 30, 0});
    }
    // Something elsewhere moves in every frame, so steps do look at placements.
    void stepWithTraffic(int n = 1) {
        for (int i = 0; i < n; ++i) {
            other->transform()->Translate({0.01f, 0, 0});
            step();
        }
    }
    // The box is hit from above exactly where its transform now puts it.
    void expectBoxWhereItsTransformIs(const std::string& when, QueryTriggerInteraction triggers) {
        // The expected top comes from the transform alone: a centre at y = 4 with scale 1 gives
        // 4.5. The formula holds because the changes turn things about y only, which leaves the
        // top face level.
        const Vector3 p = crate->transform()->position();
        const float top = p.y + 0.5f * crate->transform()->lossyScale().y;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({p.x, 60, p.z}, Vector3::down(), hit, Mathf::Infinity,
                                     Physics::DefaultRaycastLayers, triggers))
            << when;
        // The height alone could match by chance on another collider, so the identity is checked
        // too.
        EXPECT_EQ(hit.collider, box) << when;
        EXPECT_NEAR(hit.point.y, top, 1e-4f) << when;
    }

public:
    std::vector<GameObject*> links;
    GameObject* crate = nullptr;

protected:
    GameObject* other = nullptr;
    BoxCollider* box = nullptr;
    Rigidbody* carrier = nullptr;
};

// One row of the table: the chain to build and the change to make to it. The change runs twice in
// a test, so it must also be valid on a chain it has already altered.
struct ChainCase {
    const char* name;
    int depth;
    bool onBody;
    bool trigger;
    std::function<void(PlacementChainTest&)> change;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChainCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.name;
}

class ChainChange : public PlacementChainTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainChange, TheColliderIsSeenWhereItWent) {
    const ChainCase& c = GetParam();
    build(c.depth, c.onBody);
    box->setIsTrigger(c.trigger);
    // A trigger is invisible to a ray that ignores triggers, so trigger cases must ask for them.
    const auto triggers = c.trigger ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
    // Several steps first, so that the world has the unchanged chain on record and the later
    // change has to be noticed against it.
    stepWithTraffic(4);
    expectBoxWhereItsTransformIs("before", triggers);
    const Vector3 before = crate->transform()->position();
    c.change(*this);
    // Guards against a change that does nothing, which would let the later checks pass on a stale
    // collider. Scale is added to the distance so that pure growth counts as well.
    ASSERT_GT((crate->transform()->position() - before).magnitude() +
                  std::fabs(crate->transform()->lossyScale().y - 1),
              0.1f)
        << "the change must move the box";
    // A single step has to be enough for the collider to catch up.
    stepWithTraffic();
    expectBoxWhereItsTransformIs("after", triggers);
    // And again after more quiet steps, once its new chain is the one on record.
    stepWithTraffic(3);
    expectBoxWhereItsTransformIs("later", triggers);
    // Whether the box moves again is not checked, because some changes repeat without effect: once
    // MovedToTheTop has run, the crate has no parent left to lose.
    c.change(*this);
    stepWithTraffic();
    expectBoxWhereItsTransformIs("changed twice", triggers);
}

// Sets the world position, so the rise is 1.5 whatever the turn or scale of the parents.
void lift(Transform* t) {
    t->setPosition(t->position() + Vector3(0, 1.5f, 0));
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits. The chains of 12 repeat the move of an ancestor with many more links between it and the
// box.
INSTANTIATE_TEST_SUITE_P(
    Table, ChainChange,
    ::testing::Values(
        ChainCase{"OwnPosition", 3, false, false, [](PlacementChainTest& t) { lift(t.crate->transform()); }},
        ChainCase{"ParentPosition", 3, false, false,
                  [](PlacementChainTest& t) { lift(t.links.back()->transform()); }},
        ChainCase{"RootTurned", 3, false, false,
                  [](PlacementChainTest& t) {
                      t.links[0]->transform()->Rotate({0, 90, 0});
                  }},
        ChainCase{"MiddleTurned", 3, false, false,
                  [](PlacementChainTest& t) {
                      t.links[1]->transform()->Rotate({0, 45, 0});
                  }},
        ChainCase{"RootScaled", 3, false, false,
                  [](PlacementChainTest& t) {
                      // Scaling the root by 1.5 stretches the offsets below it too: the crate's
                      // height goes from 2 + 2 to 2 + 3 = 5, and its top to 5.75.
                      Transform* r = t.links[0]->transform();
                      r->setLocalScale(r->localScale() * 1.5f);
                  }},
        ChainCase{"MovedUnderAnotherParent", 3, false, false,
                  [](PlacementChainTest& t) {
                      // The false keeps the local position, so the crate jumps with its new
                      // parent: a shelf at (3, 6, 1) puts it at (3.5, 7, 1). Keeping the world
                      // position would move nothing and fail the guard.
                      GameObject* shelf =
                          t.make("Shelf", t.links[0]->transform()->position() + Vector3(3, 4, 1));
                      t.crate->transform()->SetParent(shelf->transform(), false);
                  }},
        ChainCase{"ParentMovedUnderAnotherParent", 3, false, false,
                  [](PlacementChainTest& t) {
                      // Here the crate's own parent stays the same and the chain changes one link
                      // higher up.
                      GameObject* shelf = t.make("Shelf", {-3, 5, 2});
                      t.links.back()->transform()->SetParent(shelf->transform(), false);
                  }},
        ChainCase{"MovedToTheTop", 3, false, false,
                  [](PlacementChainTest& t) { t.crate->transform()->SetParent(nullptr, false); }},
        ChainCase{"DeepChainRootMoved", 12, false, false,
                  [](PlacementChainTest& t) { lift(t.links[0]->transform()); }},
        ChainCase{"DeepChainMiddleMoved", 12, false, false,
                  [](PlacementChainTest& t) { lift(t.links[3]->transform()); }},
        ChainCase{"BodyPartMoved", 3, true, false, [](PlacementChainTest& t) { lift(t.crate->transform()); }},
        ChainCase{"BodyTriggerMoved", 3, true, true,
                  [](PlacementChainTest& t) { lift(t.crate->transform()); }},
        ChainCase{"BodyMovedWithItsParent", 3, true, false,
                  [](PlacementChainTest& t) { lift(t.links[0]->transform()); }},
        // The body's parts keep their own chains; only the body's scale changes.
        ChainCase{"BodyScaled", 3, true, false,
                  [](PlacementChainTest& t) {
                      Transform* b = t.links.back()->transform();
                      b->setLocalScale(b->localScale() * 1.5f);
                  }},
        ChainCase{"BodyScaledWithItsParent", 3, true, false,
                  [](PlacementChainTest& t) {
                      Transform* r = t.links[0]->transform();
                      r->setLocalScale(r->localScale() * 1.5f);
                  }},
        ChainCase{"BodyTurnedThenItsParentScaled", 3, true, false,
                  [](PlacementChainTest& t) {
                      t.links.back()->transform()->Rotate({0, 30, 0});
                      // This step puts the turned body on record, so that the scaling of a link
                      // above it is a separate, later change.
                      t.step();
                      Transform* r = t.links[1]->transform();
                      r->setLocalScale(r->localScale() * 0.5f);
                  }},
        ChainCase{"StaticTriggerParentTurned", 3, false, true,
                  [](PlacementChainTest& t) {
                      t.links[1]->transform()->Rotate({0, 60, 0});
                  }}),
    [](const ::testing::TestParamInfo<ChainCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sky::test
