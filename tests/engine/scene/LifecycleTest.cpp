/*
 * Checks the order in which components receive their hooks as scenes load, frames run and objects
 * are switched, copied, kept or destroyed. Each test registers a builder, loads it through
 * SceneManager and steps the engine by hand. Probes append "label.Hook" to the shared calls() log,
 * which tests clear just before the part they examine, so an expected list is both complete and
 * ordered. Frames of 0.004 seconds keep fixed steps out of the way, while 0.02 is long enough for
 * one. Later tests look at references instead: how a copy remaps them and how they are cleared
 * when their target goes.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace sky::test {
namespace {

class LifecycleTest : public ::testing::Test {
protected:
    // The log outlives a single test, so lines left by the previous one must go first.
    void SetUp() override { calls().clear(); }
    Engine engine;
    std::string error;

    // Two objects, "A" and "B"; B starts inactive.
    void loadTwoProbes() {
        SceneManager::get().registerBuilder("Two", [](Scene& s, std::string&) {
            // The label is set after AddComponent, yet the load logs "a.Awake": waking waits until
            // the builder has returned. On an object already live in a running scene, Awake runs
            // inside AddComponent instead.
            s.createObject("A")->AddComponent<Probe>()->label = "a";
            GameObject* b = s.createObject("B");
            b->AddComponent<Probe>()->label = "b";
            // Done before anything wakes, so B logs nothing at all during the load.
            b->SetActive(false);
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("Two", error)) << error;
    }
};

TEST_F(LifecycleTest, FrameOrderAndStartBeforeFirstUpdate) {
    loadTwoProbes();
    // Start is absent because it belongs to the first frame, not to the load.
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    calls().clear();
    engine.runFrame(0.02f);  // exactly one fixed step
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls().clear();
    engine.runFrame(0.004f);  // no fixed step due
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivated) {
    loadTwoProbes();
    engine.runFrame(0.004f);
    calls().clear();
    // B is reached through the scene's path lookup, which finds it while it is still inactive.
    GameObject::Find("A")->scene()->findByPath("B")->SetActive(true);
    EXPECT_EQ(calls(), (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    calls().clear();
    engine.runFrame(0.004f);
    // b.Start comes before a.Update: pending starts are all run before the first Update. Each hook
    // then goes through both probes before the next hook begins.
    EXPECT_EQ(calls(), (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoCallsAndReenableDoesNotRestart) {
    loadTwoProbes();
    engine.runFrame(0.004f);
    Probe* a = GameObject::Find("A")->GetComponent<Probe>();
    calls().clear();
    a->setEnabled(false);
    // Long enough for a fixed step, yet none is logged because a is disabled. The expected list
    // also has no second a.Start after the re-enable.
    engine.runFrame(0.02f);
    a->setEnabled(true);
    engine.runFrame(0.004f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndClearsStaticInstance) {
    loadTwoProbes();
    engine.runFrame(0.004f);
    Scene* scene = SceneManager::get().activeScene();
    // The static instance is set at creation, even for an object that starts inactive.
    ASSERT_EQ(Probe::myScript, scene->findByPath("B")->GetComponent<Probe>());
    calls().clear();
    Destroy(scene->findByPath("A"));
    EXPECT_EQ(GameObject::Find("A"), nullptr);  // gone for lookups at once
    engine.runFrame(0.004f);
    // No a.Update here: an object marked for destruction gets no more frame hooks, only its two
    // closing calls at the end of the frame.
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_NE(Probe::myScript, nullptr);  // a's end does not clear b's field
    // B was never activated, so this also covers clearing the static field for a probe that never
    // woke.
    Destroy(scene->findByPath("B"));
    engine.runFrame(0.004f);
    EXPECT_EQ(Probe::myScript, nullptr);
    EXPECT_EQ(scene->objects().size(), 0u);
}

TEST_F(LifecycleTest, SceneLoadTearsDownTheOldSceneAndKeepsPersistentObjects) {
    loadTwoProbes();
    GameObject* keep = SceneManager::get().activeScene()->createObject("Keeper");
    keep->AddComponent<Probe>()->label = "k";
    DontDestroyOnLoad(keep);
    SceneManager::get().registerBuilder("Next", [](Scene& s, std::string&) {
        s.createObject("C")->AddComponent<Probe>()->label = "c";
        return true;
    });
    // Uses up the Start calls of a and k, so the log below holds only an ordinary frame and the
    // switch.
    engine.runFrame(0.004f);
    calls().clear();
    SceneManager::get().LoadScene("Next");
    engine.runFrame(0.004f);  // the switch happens at the end of this frame
    // The old scene finishes its whole frame before it is torn down, and only then does the new
    // one wake. k gets neither OnDisable nor OnDestroy, and c.Start is left for the next frame.
    EXPECT_EQ(calls(), (std::vector<std::string>{"a.Update", "k.Update", "a.LateUpdate", "k.LateUpdate",
                                                 "a.OnDisable", "a.OnDestroy", "c.Awake",
                                                 "c.OnEnable"}));
    EXPECT_EQ(SceneManager::get().activeSceneName(), "Next");
    ASSERT_NE(GameObject::Find("Keeper"), nullptr);
    calls().clear();
    engine.runFrame(0.004f);
    // The active scene is walked before the persistent one, so c precedes k although k is older.
    EXPECT_EQ(calls(), (std::vector<std::string>{"c.Start", "c.Update", "k.Update", "c.LateUpdate", "k.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    loadTwoProbes();
    engine.runFrame(0.004f);
    calls().clear();
    Probe* late = GameObject::Find("A")->AddComponent<Probe>();
    late->label = "late";
    engine.runFrame(0.004f);
    // Awake ran inside AddComponent, before the label was set.
    EXPECT_EQ(calls(), (std::vector<std::string>{"p.Awake", "p.OnEnable", "late.Start", "a.Update", "late.Update",
                                                 "a.LateUpdate", "late.LateUpdate"}));
}

// Adds sound sources and the like in its Awake, as the aeroplane's audio does.
class AddsProbesOnAwake : public Component {
public:
    static void Describe(TypeInfo<AddsProbesOnAwake>&) {}
    void Awake() override {
        // Sixteen more components join the object while it is still being woken, the moment at
        // which a wake pass could miss or repeat the one that follows.
        for (int i = 0; i < 16; ++i) gameObject()->AddComponent<Probe>();
    }
};
SKY_COMPONENT(AddsProbesOnAwake)

TEST_F(LifecycleTest, InstantiateWakesEveryComponentEvenWhenAnAwakeAddsMore) {
    // A template under an inactive holder, as the level's aeroplanes are: its copy wakes at once.
    SceneManager::get().registerBuilder("Grows", [](Scene& s, std::string&) {
        GameObject* holder = s.createObject("Flights");
        GameObject* tpl = s.createObject("Plane", holder->transform());
        tpl->AddComponent<AddsProbesOnAwake>();
        tpl->AddComponent<Probe>()->label = "after";
        // Only the holder is switched off. The template's own flag stays on, so a copy made
        // outside the holder is active at once.
        holder->SetActive(false);
        return true;
    });
    ASSERT_TRUE(SceneManager::get().loadNow("Grows", error)) << error;
    calls().clear();
    GameObject* copy = Instantiate(*SceneManager::get().activeScene()->findByPath("Flights/Plane"));
    ASSERT_TRUE(copy->activeInHierarchy());
    // Exactly one, so being skipped and being woken twice both fail.
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "after.Awake"), 1);
    // The added ones wake inside AddComponent, before their label is set.
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "p.Awake"), 16);
    // 16 added by the copy's Awake plus the copied "after". The template never woke, so it had no
    // extras to pass on.
    EXPECT_EQ(copy->GetComponents<Probe>().size(), 17u);
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    SceneManager::get().registerBuilder("Tpl", [](Scene& s, std::string&) {
        GameObject* outside = s.createObject("Outside");
        GameObject* tpl = s.createObject("Plane");
        GameObject* wheel = s.createObject("Wheel", tpl->transform());
        Probe* root = tpl->AddComponent<Probe>();
        Probe* w = wheel->AddComponent<Probe>();
        root->other = w;            // inside the template: must point at the copy's wheel
        root->target = outside;     // outside: stays
        root->count = 7;
        w->label = "wheel";
        tpl->SetActive(false);
        return true;
    });
    ASSERT_TRUE(SceneManager::get().loadNow("Tpl", error)) << error;
    GameObject* tpl = SceneManager::get().activeScene()->findByPath("Plane");
    GameObject* copy = Instantiate(*tpl, Vector3(1, 2, 3), Quaternion::identity());
    // The template was switched off itself, so its copy needs activating, unlike the copy of a
    // template under an inactive holder.
    copy->SetActive(true);
    Probe* root = copy->GetComponent<Probe>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->count, 7);
    // Looked up below the copy's own transform, so a reference still pointing at the template's
    // wheel would fail.
    EXPECT_EQ(root->other, copy->transform()->Find("Wheel")->gameObject()->GetComponent<Probe>());
    EXPECT_EQ(root->other->label, "wheel");
    EXPECT_EQ(root->target, SceneManager::get().activeScene()->findByPath("Outside"));
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// Uses no fixture, so it makes its own Engine and clears the log by hand.
TEST(References, ReferenceFieldsToADestroyedObjectReadAsNone) {
    Engine engine;
    calls().clear();
    SceneManager::get().registerBuilder("Refs", [](Scene& s, std::string&) {
        GameObject* a = s.createObject("A");
        Probe* pa = a->AddComponent<Probe>();
        GameObject* b = s.createObject("B");
        Probe* pb = b->AddComponent<Probe>();
        pa->other = pb;
        pa->target = b;
        return true;
    });
    std::string error;
    ASSERT_TRUE(SceneManager::get().loadNow("Refs", error)) << error;
    Scene* scene = SceneManager::get().activeScene();
    Probe* pa = scene->findByPath("A")->GetComponent<Probe>();
    GameObject* keeper = scene->createObject("Keeper");
    Probe* pk = keeper->AddComponent<Probe>();
    // Set up for the second half: a probe that will outlive the scene refers to an object that
    // will not.
    pk->target = scene->findByPath("A");
    DontDestroyOnLoad(keeper);

    Destroy(scene->findByPath("B"));
    EXPECT_NE(pa->other, nullptr);  // still there until the frame ends
    engine.runFrame(0.004f);
    EXPECT_EQ(pa->other, nullptr);
    EXPECT_EQ(pa->target, nullptr);

    // A survivor's reference into a scene that is unloaded is cleared too.
    SceneManager::get().registerBuilder("Empty", [](Scene&, std::string&) { return true; });
    SceneManager::get().LoadScene("Empty");
    engine.runFrame(0.004f);
    // pk can still be read because its object moved to the persistent scene; pa went with the old
    // scene and must not be touched here.
    EXPECT_EQ(pk->target, nullptr);
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// Keeps itself (and its children) across loads from inside Awake.
class KeepMe : public Component {
public:
    static void Describe(TypeInfo<KeepMe>&) {}
    // Moves the object out of the loading scene in the middle of that scene's wake pass, before
    // its child has had its turn.
    void Awake() override { DontDestroyOnLoad(gameObject()); }
};
SKY_COMPONENT(KeepMe)

TEST(Persistence, ObjectKeptFromAwakeStillWakesAndStartsItsChildren) {
    Engine engine;
    calls().clear();
    SceneManager::get().registerBuilder("Keep", [](Scene& s, std::string&) {
        GameObject* root = s.createObject("Manager");
        root->AddComponent<KeepMe>();
        s.createObject("Source", root->transform())->AddComponent<Probe>()->label = "child";
        return true;
    });
    std::string error;
    ASSERT_TRUE(SceneManager::get().loadNow("Keep", error)) << error;
    engine.runFrame(0.004f);
    // Each hook appears once, so the child is neither lost by the move nor handled by both scenes.
    EXPECT_EQ(calls(), (std::vector<std::string>{"child.Awake", "child.OnEnable", "child.Start", "child.Update",
                                                 "child.LateUpdate"}));
    // The path resolves in the persistent scene, which shows that the child moved along with its
    // parent.
    EXPECT_EQ(SceneManager::get().persistentScene().findByPath("Manager/Source")->GetComponent<Probe>()->hasStarted(),
              true);
}

}  // namespace
}  // namespace sky::test
