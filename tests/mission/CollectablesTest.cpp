/*
 * Checks what rings, the timer ring, stars and checkpoints do when the aeroplane's body enters
 * their triggers. The tests mostly call the trigger handlers directly; one flies the body through
 * a ring with real physics. Results are read back from the shared state of LevelManager,
 * TimerScript and StarAnim, from the objects' renderers and markers, and from the log. Timed
 * effects are followed by running a set number of frames, so the waits within a test add up.
 */
#include <gtest/gtest.h>

#include "MissionFixture.h"
#include "core/MiniMapMarker.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/TrailRenderer.h"
#include "engine/ui/WorldText.h"
#include "mission/CheckPlayerPos.h"
#include "mission/RingCount.h"
#include "mission/StarAnim.h"
#include "mission/StarCount.h"

namespace sky::test {
namespace {

// The route objects as a level dresses them: the counting component on a
// child (with its trigger, renderer and minimap marker) of the ring, star or
// checkpoint object; a checkpoint's parent carries its mesh collider and its
// distance label. The heads-up display has the flying star.
class CollectablesTest : public MissionFixture {
protected:
    // The objects are added while the scene is being built, so they exist before load runs its
    // first frames. The body is looked up only afterwards, because the aeroplane that flies is a
    // copy made during those frames.
    void SetUp() override {
        load([](Scene& s) {
            // Returns the child, not the holder: callers add the counting component there, while
            // the holder carries the name and the position. Lookups by holder name therefore go
            // down one level to reach the component.
            auto pass = [&s](const char* holder, Vector3 at) {
                GameObject* h = s.createObject(holder);
                h->transform()->setPosition(at);
                GameObject* p = s.createObject("Pass", h->transform());
                p->AddComponent<BoxCollider>()->setIsTrigger(true);
                p->AddComponent<MeshRenderer>();
                p->AddComponent<MiniMapMarker>();
                return p;
            };
            // The rings and the star lie along z at height 100, 60 units apart, so a short flight
            // can cross one without touching the next.
            pass("Ring1", Vector3(0, 100, 60))->AddComponent<RingCount>();
            pass("Ring2", Vector3(0, 100, 120))->AddComponent<RingCount>();
            pass("TimerRing", Vector3(0, 100, 180))->AddComponent<RingCount>()->Is_timer = true;
            pass("Star", Vector3(0, 100, 240))->AddComponent<StarCount>();
            GameObject* cp = pass("Checkpoint", Vector3(40, 120, 300));
            // The same component serves stars and checkpoints; clearing ISStar makes this one
            // count as a checkpoint.
            cp->AddComponent<StarCount>()->ISStar = false;
            GameObject* holder = cp->transform()->parent()->gameObject();
            holder->AddComponent<MeshCollider>()->setRecipe("ring", Vector3(10, 1, 0));
            holder->AddComponent<CheckPlayerPos>()->Mtext =
                s.createObject("Label", holder->transform())->AddComponent<WorldText>();

            GameObject* hud = s.findByPath("HUD");
            GameObject* star = s.createObject("FlyingStar", hud->transform());
            GameObject* counter = s.createObject("Counter", hud->transform());
            counter->transform()->setLocalPosition(Vector3(300, 200, 0));
            auto* anim = s.createObject("StarAnim", hud->transform())->AddComponent<StarAnim>();
            anim->myObj = star;
            anim->Target = counter;
            anim->lrender = star->AddComponent<TrailRenderer>();
            // The trail starts switched off, so a test that finds it on knows the animation did
            // it.
            anim->lrender->setEnabled(false);
        });
        body = player()->GetComponent<BoxCollider>();
        ASSERT_TRUE(body->CompareTag("Body"));
        ASSERT_NE(StarAnim::mee, nullptr);
    }

    // Takes the component from the holder's first child, where SetUp put it. This still works
    // after a ring's holder has been deactivated, since find also returns inactive objects.
    template <class T>
    T* on(const char* holder) const {
        return find(holder)->transform()->GetChild(0)->gameObject()->GetComponent<T>();
    }
    // Calls the handlers without physics, whatever the active or enabled state of the object. A
    // repeated pass thus tests the component's own once-only guard, not the fact that a hidden
    // object gets no contacts. Destroyed components are skipped.
    void pass(const char* holder) const {
        for (const auto& c : find(holder)->transform()->GetChild(0)->gameObject()->components())
            if (!c->isDestroyed()) c->OnTriggerEnter(body);
    }
    MiniMapMarker* marker(const char* holder) const { return on<MiniMapMarker>(holder); }
    GameObject* star() const { return StarAnim::mee->myObj; }
    int rings() const { return LevelManager::myScript->CollectedRings; }

    Collider* body = nullptr;
};

TEST_F(CollectablesTest, RingFlownThroughCountsOnce) {
    // The real trigger: the aeroplane's body flies through the ring.
    player()->transform()->setPosition(Vector3(0, 100, 50));
    // At 100 units per second, 0.3 s covers about 30 units: from z = 50 to about z = 80, past
    // Ring1 at 60 and well short of Ring2 at 120. The count must therefore be exactly one.
    player()->GetComponent<Rigidbody>()->setVelocity(Vector3(0, 0, 100));
    Lines lines;
    seconds(0.3f);
    EXPECT_EQ(rings(), 1);
    EXPECT_FALSE(find("Ring1")->activeSelf());
    EXPECT_EQ(lines.count("Ring : 1"), 1);

    pass("Ring1");  // the same ring again
    EXPECT_EQ(rings(), 1);
}

// A collider with another tag must leave the counts untouched and must not use up the pickup, or a
// wheel arriving first would cost the player the ring.
TEST_F(CollectablesTest, OnlyTheBodyCounts) {
    GameObject* wing = SceneManager::get().activeScene()->createObject("Wing");
    wing->setTag("Wheels");
    auto* other = wing->AddComponent<BoxCollider>();
    for (const char* holder : {"Ring1", "TimerRing", "Star", "Checkpoint"})
        for (const auto& c : find(holder)->transform()->GetChild(0)->gameObject()->components())
            c->OnTriggerEnter(other);
    EXPECT_EQ(rings(), 0);
    EXPECT_EQ(LevelManager::myScript->CollectedStars, 0);
    EXPECT_EQ(LevelManager::checkPointScore, 0);
    EXPECT_TRUE(find("Ring1")->activeSelf());
    // For a ring, true means still unspent. GroundCheck uses a field of the same name the other
    // way round: there it turns true once a crash has happened.
    EXPECT_TRUE(on<RingCount>("Ring1")->Is_OnlyOnce);
}

TEST_F(CollectablesTest, PlainRingFliesTheStarToTheCounter) {
    // Moved off the origin so that the reset to zero made by the pass can be seen.
    star()->transform()->setLocalPosition(Vector3(5, 5, 0));
    pass("Ring1");
    EXPECT_EQ(star()->transform()->localPosition(), Vector3(0, 0, 0));
    // The trail is still off right after the pass and comes on within the next 0.2 s, after the
    // star has been put back at its start.
    EXPECT_FALSE(StarAnim::mee->lrender->enabled());
    seconds(0.2f);
    EXPECT_TRUE(StarAnim::mee->lrender->enabled());
    EXPECT_NEAR(star()->transform()->localScale().x, 1.0f, 1e-4f);
    seconds(1.4f);  // 1.6 s: the flight to the counter has ended
    // Local positions can be compared directly because the star and the counter are both children
    // of HUD.
    EXPECT_LT(Vector3::Distance(star()->transform()->localPosition(), Vector3(300, 200, 0)), 1e-3f);
    seconds(0.3f);  // 1.9 s
    EXPECT_FALSE(StarAnim::mee->lrender->enabled());
    seconds(0.4f);  // 2.3 s: shrunk away
    EXPECT_NEAR(star()->transform()->localScale().x, 0.0f, 1e-4f);
}

// A second ring must cancel what the first one scheduled, not just start a new animation beside
// it.
TEST_F(CollectablesTest, SecondRingRestartsTheStar) {
    pass("Ring1");
    seconds(1.2f);  // mid-flight
    pass("Ring2");
    EXPECT_EQ(rings(), 2);
    EXPECT_EQ(star()->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(star()->transform()->localScale(), Vector3(0, 0, 0));
    // This is 1.2 + 0.7 = 1.9 s after Ring1, when a single run has its trail off again, but only
    // 0.7 s into the run of Ring2. A leftover call from the first run would show here as a missing
    // trail or a wrong scale.
    seconds(0.7f);  // past the first ring's trail switch-off and shrink
    EXPECT_TRUE(StarAnim::mee->lrender->enabled());
    EXPECT_NEAR(star()->transform()->localScale().x, 1.0f, 1e-4f);
    EXPECT_LT(star()->transform()->localPosition().magnitude(), 1e-3f);  // not flying yet
}

TEST_F(CollectablesTest, TimerRingAddsThirtySecondsAndIsNoRing) {
    // 12 + 30 = 42 after two passes; a second count would give 72.
    TimerScript::myScript->TimerTimeInSec = 12;
    pass("TimerRing");
    pass("TimerRing");
    EXPECT_FLOAT_EQ(TimerScript::myScript->TimerTimeInSec, 42);
    EXPECT_EQ(rings(), 0);
    EXPECT_FALSE(find("TimerRing")->activeSelf());
    // A plain ring has its trail on by 0.2 s, so 0.3 s is long enough to show that none was
    // started.
    seconds(0.3f);
    EXPECT_FALSE(StarAnim::mee->lrender->enabled());  // no star played
}

// Unlike a ring, a collected star keeps its holder active; only the renderer and the marker go
// off.
TEST_F(CollectablesTest, StarCountsOnceAndVanishes) {
    Lines lines;
    pass("Star");
    pass("Star");
    EXPECT_EQ(LevelManager::myScript->CollectedStars, 1);
    EXPECT_EQ(lines.count("Stars : 1"), 1);
    EXPECT_FALSE(on<MeshRenderer>("Star")->enabled());
    EXPECT_TRUE(find("Star")->activeSelf());
    EXPECT_FALSE(marker("Star")->isActive);
    EXPECT_FALSE(marker("Star")->enabled());
}

TEST_F(CollectablesTest, CheckpointMovesTheSavePointAndFreezesItsLabel) {
    auto* label = find("Checkpoint")->GetComponent<CheckPlayerPos>();
    // The label shows (distance - 500) / 5, here (1300 - 500) / 5 = 160.
    player()->transform()->setPosition(Vector3(40, 120, -1000));  // 1300 from the label: d = 160
    frames(1);
    EXPECT_EQ(label->Mtext->text, "160");

    pass("Checkpoint");
    pass("Checkpoint");
    EXPECT_EQ(LevelManager::checkPointScore, 1);
    EXPECT_FALSE(on<MeshRenderer>("Checkpoint")->enabled());
    EXPECT_FALSE(label->enabled());
    EXPECT_FALSE(find("Checkpoint")->GetComponent<MeshCollider>()->enabled());
    EXPECT_FALSE(marker("Checkpoint")->isActive);
    EXPECT_TRUE(marker("Checkpoint")->enabled());  // the marker component stays on
    // Now 300 units from the label, closer than the 500 at which a running label goes blank. The
    // old text can only remain because the component was disabled.
    player()->transform()->setPosition(Vector3(40, 120, 0));
    frames(1);
    EXPECT_EQ(label->Mtext->text, "160");  // frozen

    // A crash continued now resumes at the checkpoint.
    controller()->ForwardSpeed = 50;
    ASSERT_TRUE(ground()->hit("Ground"));
    ground()->ContinuePlay();
    // The checkpoint holder's position, not (10, 200, 30), where the fixture first put the save
    // point.
    EXPECT_EQ(player()->transform()->position(), Vector3(40, 120, 300));
}

TEST_F(CollectablesTest, CheckpointLabelByDistance) {
    auto* label = find("Checkpoint")->GetComponent<CheckPlayerPos>();
    const Vector3 at = label->Mtext->transform()->position();
    // The cases share one live label, so their order matters: a blank after a number also checks
    // that old text is cleared. The lower limit of 500 is itself blank, while 502.5 gives 2.5 / 5
    // = 0.5. At the far end 8000 still shows 1500 and 8600 shows nothing.
    const struct {
        float distance;
        const char* text;
    } cases[] = {{500, ""}, {1510, "202"}, {8600, ""}, {8000, "1500"}, {502.5f, "0.5"}, {100, ""}};
    for (const auto& c : cases) {
        player()->transform()->setPosition(at + Vector3(0, 0, c.distance));
        frames(1);
        EXPECT_EQ(label->Mtext->text, c.text) << c.distance;
    }
    // The same formula called without a scene: (1510 - 500) / 5 = 202.
    EXPECT_EQ(CheckPlayerPos::labelFor(1510), "202");
}

}  // namespace
}  // namespace sky::test
