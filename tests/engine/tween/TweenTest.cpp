#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenProbe.h"
#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

namespace sky::test {
namespace {

constexpr float kDt = 0.02f;

// "Box" sits under "Parent", which is moved to (100, 0, 0), so local and
// world positions differ; "Other" is a second object with its own probe.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::get().registerBuilder("Tweens", [](Scene& s, std::string&) {
            GameObject* parent = s.createObject("Parent");
            parent->transform()->setLocalPosition({100, 0, 0});
            s.createObject("Box", parent->transform())->AddComponent<TweenProbe>();
            s.createObject("Other")->AddComponent<TweenProbe>();
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("Tweens", error)) << error;
        box = SceneManager::get().activeScene()->findByPath("Parent/Box");
        other = SceneManager::get().activeScene()->findByPath("Other");
        probe = box->GetComponent<TweenProbe>();
        otherProbe = other->GetComponent<TweenProbe>();
    }
    void TearDown() override {
        Time::setTimeScale(1);
        for (int id : sinks) Log::removeSink(id);
    }
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    // Switches to a scene named "Next" holding one new object, a frame later.
    void loadFreshScene() {
        SceneManager::get().registerBuilder("Next", [](Scene& s, std::string&) {
            s.createObject("Fresh");
            return true;
        });
        SceneManager::get().LoadScene("Next");
        frames(1);
    }
    std::vector<std::string>& captureLog() {
        sinks.push_back(Log::addSink([this](LogLevel, std::string_view line) { logged.emplace_back(line); }));
        return logged;
    }
    Vector3 local() const { return box->transform()->localPosition(); }

    Engine engine;
    std::string error;
    GameObject* box = nullptr;
    GameObject* other = nullptr;
    TweenProbe* probe = nullptr;
    TweenProbe* otherProbe = nullptr;
    std::vector<std::string> logged;
    std::vector<int> sinks;
};

// ---- reaching the end ---------------------------------------------------

struct EndCase {
    const char* what;
    ValueAnimation (*make)(GameObject* box);
    void (*check)(GameObject* box, const TweenProbe& probe);
};

ValueAnimation withDone(ValueAnimation a) {
    a.ease = EaseType::easeOutBack;  // overshoots on the way: the end must still be exact
    a.onComplete = "Done";
    return a;
}

const EndCase kEndCases[] = {
    {"world position",
     [](GameObject* b) {
         return withDone(ValueAnimation::MoveTo(b, {3, -2, 7.5f}, 1));
     },
     [](GameObject* b, const TweenProbe&) {
         Vector3 p = b->transform()->position();  // through the parent's matrix: near, not exact
         EXPECT_NEAR(p.x, 3, 1e-4f);
         EXPECT_NEAR(p.y, -2, 1e-4f);
         EXPECT_NEAR(p.z, 7.5f, 1e-4f);
         EXPECT_NEAR(b->transform()->localPosition().x, -97, 1e-4f);
     }},
    {"local position",
     [](GameObject* b) {
         ValueAnimation a = withDone(ValueAnimation::MoveTo(b, {0.3f, 0.1f, -4}, 1));
         a.isLocal = true;
         return a;
     },
     [](GameObject* b, const TweenProbe&) {
         EXPECT_EQ(b->transform()->localPosition(), Vector3(0.3f, 0.1f, -4));
     }},
    {"local position y alone",
     [](GameObject* b) {
         b->transform()->setLocalPosition({1, 2, 3});
         ValueAnimation a = withDone(ValueAnimation::MoveTo(b, {}, 1));
         a.quantity = TweenQuantity::PositionY;
         a.toValue = 0.7f;
         a.isLocal = true;
         return a;
     },
     [](GameObject* b, const TweenProbe&) {
         EXPECT_EQ(b->transform()->localPosition(), Vector3(1, 0.7f, 3));
     }},
    {"scale",
     [](GameObject* b) {
         return withDone(ValueAnimation::ScaleTo(b, {0.1f, 2, 3}, 1));
     },
     [](GameObject* b, const TweenProbe&) { EXPECT_EQ(b->transform()->localScale(), Vector3(0.1f, 2, 3)); }},
    {"scale x alone",
     [](GameObject* b) {
         ValueAnimation a = withDone(ValueAnimation::ScaleTo(b, {}, 1));
         a.quantity = TweenQuantity::ScaleX;
         a.toValue = 0.3f;
         return a;
     },
     [](GameObject* b, const TweenProbe&) { EXPECT_EQ(b->transform()->localScale(), Vector3(0.3f, 1, 1)); }},
    {"world rotation",
     [](GameObject* b) {
         return withDone(ValueAnimation::RotateTo(b, {10, 200, -30}, 1));
     },
     [](GameObject* b, const TweenProbe&) {
         EXPECT_EQ(b->transform()->rotation(), Quaternion::Euler(10, 200, -30));
     }},
    {"local rotation from a given start",
     [](GameObject* b) {
         ValueAnimation a = withDone(ValueAnimation::RotateTo(b, {0, 0, 90}, 1));
         a.fromVector = Vector3(0, 0, -270);
         a.isLocal = true;
         return a;
     },
     [](GameObject* b, const TweenProbe&) {
         EXPECT_EQ(b->transform()->localRotation(), Quaternion::Euler(0, 0, 90));
     }},
    {"value",
     [](GameObject* b) {
         ValueAnimation a = withDone(ValueAnimation::ValueTo(b, 1, 0.35f, 1));
         a.onUpdate = "Step";
         return a;
     },
     [](GameObject*, const TweenProbe& p) {
         ASSERT_EQ(p.steps.size(), 50u);
         EXPECT_EQ(p.steps.back(), 0.35f);
     }},
};

TEST_F(TweenTest, EveryQuantityReachesItsEndExactlyAfterItsDuration) {
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.what);
        Tweens::stopAll();
        box->transform()->setLocalPosition({});
        box->transform()->setLocalRotation(Quaternion::identity());
        box->transform()->setLocalScale({1, 1, 1});
        probe->done = 0;
        probe->steps.clear();

        TweenId id = Tweens::play(c.make(box));
        ASSERT_NE(id, 0u);
        frames(49);
        EXPECT_TRUE(Tweens::isPlaying(id));
        EXPECT_EQ(probe->done, 0);
        frames(1);  // 50 frames of 0.02 s
        EXPECT_FALSE(Tweens::isPlaying(id));
        EXPECT_EQ(probe->done, 1);
        c.check(box, *probe);
        frames(5);  // nothing moves it afterwards
        c.check(box, *probe);
        EXPECT_EQ(probe->done, 1);
        EXPECT_EQ(Tweens::count(), 0u);
    }
}

TEST_F(TweenTest, RotationFromCurrentAnglesTurnsTheShortWay) {
    box->transform()->setLocalEulerAngles({0, 350, 0});
    ValueAnimation a = ValueAnimation::RotateTo(box, {0, 10, 0}, 1);
    a.ease = EaseType::linear;
    a.isLocal = true;
    Tweens::play(a);
    frames(25);
    EXPECT_NEAR(Quaternion::Angle(box->transform()->localRotation(), Quaternion::Euler(0, 0, 0)), 0, 0.05f);
    frames(25);
    EXPECT_EQ(box->transform()->localRotation(), Quaternion::Euler(0, 10, 0));
}

TEST_F(TweenTest, ZeroDurationEndsInsidePlay) {
    ValueAnimation a = ValueAnimation::MoveTo(box, {548, 0, 0}, 0);
    a.quantity = TweenQuantity::PositionX;
    a.toValue = 548;
    a.isLocal = true;
    a.ease = EaseType::easeOutSine;
    a.onComplete = "Done";
    TweenId id = Tweens::play(a);
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(Tweens::isPlaying(id));
    EXPECT_EQ(local().x, 548);
    EXPECT_EQ(probe->done, 1);

    // With a delay it ends as soon as the delay is over, looping or not.
    a.toValue = 1;
    a.delay = 0.1f;
    a.loop = LoopType::loop;
    id = Tweens::play(a);
    frames(4);
    EXPECT_TRUE(Tweens::isPlaying(id));
    frames(1);
    EXPECT_FALSE(Tweens::isPlaying(id));
    EXPECT_EQ(local().x, 1);
    EXPECT_EQ(probe->done, 2);
}

// ---- timing: delay, loops ---------------------------------------------------

struct TimingCase {
    LoopType loop;
    float delay;
    int frames;  // of 0.02 s
    float expectedX;
    int expectedCompletions;
};

class TweenTiming : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TweenTiming, PositionAtChosenTimes) {
    const TimingCase& c = GetParam();
    box->transform()->setLocalPosition({-7, 0, 0});
    ValueAnimation a = ValueAnimation::MoveTo(box, {}, 1);
    a.quantity = TweenQuantity::PositionX;
    a.isLocal = true;
    a.fromValue = 0;
    a.toValue = 10;
    a.ease = EaseType::linear;
    a.loop = c.loop;
    a.delay = c.delay;
    a.onComplete = "Done";
    Tweens::play(a);
    frames(c.frames);
    EXPECT_NEAR(local().x, c.expectedX, 1e-3f);
    EXPECT_EQ(probe->done, c.expectedCompletions);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TweenTiming,
    ::testing::Values(
        // At 0.5 s, at the end, after the end.
        TimingCase{LoopType::none, 0, 25, 5, 0}, TimingCase{LoopType::none, 0, 50, 10, 1},
        TimingCase{LoopType::none, 0, 75, 10, 1},
        // Nothing happens during the delay; then the same curve, 0.5 s later.
        TimingCase{LoopType::none, 0.5f, 20, -7, 0}, TimingCase{LoopType::none, 0.5f, 50, 5, 0},
        TimingCase{LoopType::none, 0.5f, 75, 10, 1},
        // loop starts over from the start value; a completion per cycle.
        TimingCase{LoopType::loop, 0, 25, 5, 0}, TimingCase{LoopType::loop, 0, 60, 2, 1},
        TimingCase{LoopType::loop, 0, 130, 6, 2}, TimingCase{LoopType::loop, 0.5f, 85, 2, 1},
        // pingPong runs back on odd legs; a completion per leg.
        TimingCase{LoopType::pingPong, 0, 25, 5, 0}, TimingCase{LoopType::pingPong, 0, 50, 10, 1},
        TimingCase{LoopType::pingPong, 0, 60, 8, 1}, TimingCase{LoopType::pingPong, 0, 100, 0, 2},
        TimingCase{LoopType::pingPong, 0, 120, 4, 2}, TimingCase{LoopType::pingPong, 0, 165, 7, 3}));

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    box->transform()->setLocalPosition({7, 0, 0});
    ValueAnimation a = ValueAnimation::MoveTo(box, {}, 1);
    a.quantity = TweenQuantity::PositionX;
    a.isLocal = true;
    a.toValue = 10;
    a.ease = EaseType::linear;
    a.delay = 0.5f;
    Tweens::play(a);
    frames(15);
    box->transform()->setLocalPosition({2, 0, 0});  // moved while the tween waits
    frames(35);                                     // 0.5 s into the tween
    EXPECT_NEAR(local().x, 6, 1e-3f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotRealTimeOnes) {
    ValueAnimation scaled = ValueAnimation::MoveTo(box, {}, 1);
    scaled.quantity = TweenQuantity::PositionX;
    scaled.isLocal = true;
    scaled.toValue = 10;
    scaled.ease = EaseType::linear;
    ValueAnimation real = ValueAnimation::ValueTo(box, 0, 1, 1);
    real.ease = EaseType::linear;
    real.ignoreTimeScale = true;
    real.onUpdate = "Step";
    real.onComplete = "Done";
    ValueAnimation delayed = scaled;  // its delay is frozen too
    delayed.target = other;
    delayed.delay = 0.1f;

    frames(10);
    Time::setTimeScale(0);
    TweenId s = Tweens::play(scaled), r = Tweens::play(real), d = Tweens::play(delayed);
    frames(60);
    EXPECT_EQ(local().x, 0);
    EXPECT_EQ(other->transform()->localPosition().x, 0);
    EXPECT_TRUE(Tweens::isPlaying(s));
    EXPECT_TRUE(Tweens::isPlaying(d));
    EXPECT_FALSE(Tweens::isPlaying(r));  // a second of real time went by
    EXPECT_EQ(probe->done, 1);
    EXPECT_EQ(probe->steps.back(), 1);

    Time::setTimeScale(0.5f);
    frames(50);  // half a second of game time
    EXPECT_NEAR(local().x, 5, 1e-3f);
    EXPECT_NEAR(other->transform()->localPosition().x, 4, 1e-3f);
}

// ---- finding and stopping ------------------------------------------------

TEST_F(TweenTest, SeveralTweensOnOneObjectFoundByNameAndStoppedTogether) {
    ValueAnimation mx = ValueAnimation::MoveTo(box, {}, 1);
    mx.quantity = TweenQuantity::PositionX;
    mx.toValue = 10;
    mx.isLocal = true;
    mx.name = "mx";
    mx.onComplete = "Done";
    ValueAnimation sy = ValueAnimation::ScaleTo(box, {}, 1);
    sy.quantity = TweenQuantity::ScaleY;
    sy.toValue = 3;
    sy.name = "sy";
    sy.onComplete = "Done";
    ValueAnimation v = ValueAnimation::ValueTo(box, 0, 1, 1);
    v.name = "v";
    v.delay = 0.5f;  // waiting ones count and stop too
    ValueAnimation elsewhere = sy;
    elsewhere.target = other;

    TweenId idMx = Tweens::play(mx), idSy = Tweens::play(sy), idV = Tweens::play(v);
    TweenId idElsewhere = Tweens::play(elsewhere);
    frames(10);
    EXPECT_EQ(Tweens::count(), 4u);
    EXPECT_EQ(Tweens::find(box, "mx"), idMx);
    EXPECT_EQ(Tweens::find(box, "sy"), idSy);
    EXPECT_EQ(Tweens::find(box, "v"), idV);
    EXPECT_EQ(Tweens::find(other, "sy"), idElsewhere);
    EXPECT_EQ(Tweens::find(other, "mx"), 0u);
    EXPECT_EQ(Tweens::find(box, ""), 0u);
    EXPECT_NE(local().x, 0);
    EXPECT_NE(box->transform()->localScale().y, 1);

    EXPECT_EQ(Tweens::stop(box, "v"), 1);
    EXPECT_FALSE(Tweens::isPlaying(idV));
    EXPECT_EQ(Tweens::stopAll(box), 2);
    EXPECT_EQ(Tweens::count(), 1u);
    EXPECT_EQ(Tweens::find(box, "mx"), 0u);
    const Vector3 where = local();
    const float scaleY = box->transform()->localScale().y;
    frames(60);
    EXPECT_EQ(local(), where);  // left where it was
    EXPECT_EQ(box->transform()->localScale().y, scaleY);
    EXPECT_EQ(probe->done, 0);  // stopping is not completing
    EXPECT_EQ(otherProbe->done, 1);
    EXPECT_FALSE(Tweens::stop(idMx));
}

// The newer request on a quantity replaces the older one when it begins.
TEST_F(TweenTest, SecondRequestOnTheSameQuantityReplacesTheFirst) {
    ValueAnimation first = ValueAnimation::MoveTo(box, {}, 1);
    first.quantity = TweenQuantity::PositionX;
    first.toValue = 10;
    first.isLocal = true;
    first.ease = EaseType::linear;
    first.onComplete = "Done";
    ValueAnimation lift = first;  // another axis: no overlap, keeps running
    lift.quantity = TweenQuantity::PositionY;
    lift.toValue = 4;
    lift.onComplete = "Ping";
    TweenId a = Tweens::play(first), y = Tweens::play(lift);
    frames(25);

    ValueAnimation second = ValueAnimation::MoveTo(box, {0, 5, 0}, 1);
    second.isLocal = true;
    second.ease = EaseType::linear;
    second.delay = 0.2f;  // the first runs on until the second begins
    TweenId b = Tweens::play(second);
    frames(9);
    EXPECT_TRUE(Tweens::isPlaying(a));
    EXPECT_TRUE(Tweens::isPlaying(y));
    frames(1);
    EXPECT_FALSE(Tweens::isPlaying(a));
    EXPECT_FALSE(Tweens::isPlaying(y));  // Position covers y as well
    EXPECT_NEAR(local().x, 7, 1e-3f);    // read as the start of the second
    frames(50);
    EXPECT_FALSE(Tweens::isPlaying(b));
    EXPECT_EQ(local(), Vector3(0, 5, 0));
    EXPECT_EQ(probe->done, 0);
    EXPECT_EQ(probe->pings, 0);

    // Value tweens overlap when they write through the same operation.
    ValueAnimation v1 = ValueAnimation::ValueTo(box, 0, 1, 1);
    v1.onUpdate = "Step";
    ValueAnimation v2 = v1, v3 = v1;
    v3.onUpdate = "Count";
    TweenId i1 = Tweens::play(v1), i3 = Tweens::play(v3), i2 = Tweens::play(v2);
    EXPECT_FALSE(Tweens::isPlaying(i1));
    EXPECT_TRUE(Tweens::isPlaying(i2));
    EXPECT_TRUE(Tweens::isPlaying(i3));
}

// ---- callbacks ------------------------------------------------------------

TEST_F(TweenTest, CallbacksByOperationName) {
    auto& log = captureLog();
    ValueAnimation a = ValueAnimation::ValueTo(box, 2, 12.5f, 0.1f);
    a.ease = EaseType::linear;
    a.onStart = "Ping";
    a.onStartTarget = other;
    a.onUpdate = "Count";  // int operation: the value, truncated
    a.onComplete = "Done";
    a.onCompleteTarget = other;
    std::vector<float> seen;
    int codeCompletions = 0;
    a.onUpdateValue = [&](float v) { seen.push_back(v); };
    a.onCompleteFn = [&] { ++codeCompletions; };
    Tweens::play(a);
    EXPECT_EQ(otherProbe->pings, 1);  // began inside play
    frames(2);
    EXPECT_EQ(probe->counted, 6);
    frames(3);
    EXPECT_EQ(probe->counted, 12);  // 12.5, truncated
    EXPECT_EQ(otherProbe->done, 1);
    EXPECT_EQ(probe->done, 0);
    EXPECT_EQ(codeCompletions, 1);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NEAR(seen[0], 4.1f, 1e-4f);
    EXPECT_EQ(seen.back(), 12.5f);

    // A missing operation is logged once per tween and skipped.
    ValueAnimation m = ValueAnimation::MoveTo(box, {1, 1, 1}, 0.5f);
    m.onUpdate = "NoSuchOperation";
    m.onComplete = "Done";
    Tweens::play(m);
    frames(30);
    int warnings = 0;
    for (const auto& line : log) warnings += line.find("NoSuchOperation") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(probe->done, 1);
}

TEST_F(TweenTest, CallbackStopsItsOwnTween) {
    ValueAnimation a = ValueAnimation::MoveTo(box, {}, 1);
    a.quantity = TweenQuantity::PositionX;
    a.toValue = 10;
    a.isLocal = true;
    a.ease = EaseType::linear;
    a.onUpdate = "StopMine";
    a.onComplete = "Done";
    probe->mine = Tweens::play(a);
    frames(1);
    EXPECT_FALSE(Tweens::isPlaying(probe->mine));
    const float x = local().x;
    EXPECT_NEAR(x, 0.2f, 1e-4f);  // the step it stopped in was applied
    frames(10);
    EXPECT_EQ(local().x, x);
    EXPECT_EQ(probe->done, 0);

    // The same from code, in a loop's per-cycle completion.
    TweenId self = 0;
    int cycles = 0;
    std::string stoppedBy;
    ValueAnimation l = ValueAnimation::ValueTo(other, 0, 1, 0.1f);
    l.loop = LoopType::loop;
    // A capture kept on the heap: it must outlive the stop made from inside.
    l.onCompleteFn = [&, who = std::string("the loop's own completion callback")] {
        if (++cycles != 2) return;
        Tweens::stop(self);
        stoppedBy = who;
    };
    self = Tweens::play(l);
    frames(30);
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(stoppedBy, "the loop's own completion callback");
    EXPECT_FALSE(Tweens::isPlaying(self));
}

// Callbacks that play many tweens (moving the runner's storage) and chain
// the next move from a completion, while other tweens are mid-walk.
TEST_F(TweenTest, CallbacksMayPlayAndStopTweensWhileTheRunnerWalks) {
    std::vector<TweenId> spawned;
    ValueAnimation spawner = ValueAnimation::ValueTo(other, 0, 1, 1);
    // Two pointers: small enough to live inside the std::function, so it
    // would move with the runner's storage if the runner called it in place.
    spawner.onUpdateValue = [list = &spawned, victim = box](float) {
        if (!list->empty()) return;
        Tweens::stopAll(victim);  // a slot further on in this walk, reused by the first new tween
        for (int i = 0; i < 600; ++i)
            list->push_back(Tweens::play(ValueAnimation::ValueTo(victim, 0, 1, 0.5f)));
    };
    Tweens::play(spawner);
    ValueAnimation doomed = ValueAnimation::ScaleTo(box, {5, 5, 5}, 1);
    doomed.onComplete = "Done";
    Tweens::play(doomed);

    ValueAnimation there = ValueAnimation::MoveTo(other, {1, 0, 0}, 0.1f);
    there.isLocal = true;
    ValueAnimation back = there;
    back.toVector = Vector3(0, 2, 0);
    back.onComplete = "Done";
    there.onCompleteFn = [&] { Tweens::play(back); };  // same quantity, from its own completion
    Tweens::play(there);

    frames(1);
    EXPECT_EQ(spawned.size(), 600u);
    EXPECT_EQ(box->transform()->localScale(), Vector3(1, 1, 1));
    // Played mid-walk, they advance from the next frame: 0.5 s is 25 frames more.
    frames(24);
    for (TweenId id : spawned) ASSERT_TRUE(Tweens::isPlaying(id));
    frames(1);
    for (TweenId id : spawned) ASSERT_FALSE(Tweens::isPlaying(id));
    EXPECT_EQ(other->transform()->localPosition(), Vector3(0, 2, 0));
    EXPECT_EQ(otherProbe->done, 1);
    EXPECT_EQ(probe->done, 0);
}

// ---- the callback-free route ------------------------------------------------

// A looping tween without callbacks takes a shorter route each frame. Twins
// under one parent play the same request, one of them with an onUpdateValue
// (the general route); whatever changes around them between frames, both
// must end every frame bit for bit the same.
struct TwinCase {
    const char* what;
    TweenQuantity quantity;
    bool isLocal;
    LoopType loop;
    float delay;
};

const TwinCase kTwinCases[] = {
    {"world position", TweenQuantity::Position, false, LoopType::pingPong, 0},
    {"local position", TweenQuantity::Position, true, LoopType::loop, 0},
    {"world x", TweenQuantity::PositionX, false, LoopType::pingPong, 0.1f},
    {"local z", TweenQuantity::PositionZ, true, LoopType::loop, 0},
    {"scale", TweenQuantity::Scale, true, LoopType::pingPong, 0.05f},
    {"scale y", TweenQuantity::ScaleY, false, LoopType::loop, 0},
    {"world rotation", TweenQuantity::Rotation, false, LoopType::pingPong, 0},
    {"local rotation", TweenQuantity::Rotation, true, LoopType::loop, 0.1f},
};

// Exact components: Vector3 and Quaternion compare with a tolerance.
std::vector<float> exact(const Transform& t) {
    Vector3 p = t.localPosition(), s = t.localScale();
    Quaternion q = t.localRotation();
    return {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
}

// What a frame may change between steps, each of which a kept value must see.
enum class Disturb { nothing, parentMoves, parentTurnsAndGrows, reparented };

TEST_F(TweenTest, TweensWithoutCallbacksWriteWhatTheGeneralRouteWrites) {
    GameObject* parent = box->transform()->parent()->gameObject();
    Scene& scene = *SceneManager::get().activeScene();
    GameObject* elsewhere = scene.createObject("Elsewhere");
    elsewhere->transform()->setLocalPosition({-5, 3, 2});
    elsewhere->transform()->setLocalEulerAngles({0, 30, 10});
    for (Disturb disturb :
         {Disturb::nothing, Disturb::parentMoves, Disturb::parentTurnsAndGrows, Disturb::reparented}) {
        for (const TwinCase& c : kTwinCases) {
            SCOPED_TRACE(std::string(c.what) + ", disturbance " + std::to_string(static_cast<int>(disturb)));
            parent->transform()->setLocalPosition({100, 0, 0});
            parent->transform()->setLocalRotation(Quaternion::identity());
            parent->transform()->setLocalScale({1, 1, 1});
            GameObject* twins[2] = {scene.createObject("Plain", parent->transform()),
                                    scene.createObject("General", parent->transform())};
            int updates = 0;
            for (int k = 0; k < 2; ++k) {
                twins[k]->transform()->setLocalPosition({1, 2, 3});
                twins[k]->transform()->setLocalEulerAngles({5, 10, 15});
                ValueAnimation a = ValueAnimation::MoveTo(twins[k], {4, -1, 6}, 0.3f);
                a.quantity = c.quantity;
                a.toValue = 2.5f;
                if (c.quantity == TweenQuantity::Rotation) a.toVector = {40, 200, -30};
                if (c.quantity == TweenQuantity::Scale) a.toVector = {0.5f, 2, 3};
                a.isLocal = c.isLocal;
                a.loop = c.loop;
                a.delay = c.delay;
                a.ease = EaseType::easeOutBack;
                if (k == 1) a.onUpdateValue = [&updates](float) { ++updates; };
                ASSERT_NE(Tweens::play(a), 0u);
            }
            for (int f = 0; f < 40; ++f) {
                switch (disturb) {
                    case Disturb::nothing:
                        break;
                    case Disturb::parentMoves:
                        parent->transform()->setLocalPosition({100.0f + f, 0.5f * f, 0});
                        break;
                    case Disturb::parentTurnsAndGrows:
                        parent->transform()->setLocalEulerAngles({0, 7.0f * f, 3.0f * f});
                        parent->transform()->setLocalScale({1 + 0.05f * f, 1, 2});
                        break;
                    case Disturb::reparented:
                        if (f == 12)
                            for (GameObject* t : twins) t->transform()->SetParent(elsewhere->transform());
                        break;
                }
                frames(1);
                ASSERT_EQ(exact(*twins[0]->transform()), exact(*twins[1]->transform())) << "frame " << f;
            }
            EXPECT_GT(updates, 30);  // the general twin really ran its callback
            // It did move: its start values are gone.
            Transform* moved = twins[0]->transform();
            EXPECT_TRUE(moved->localPosition() != Vector3(1, 2, 3) ||
                        moved->localScale() != Vector3(1, 1, 1) ||
                        moved->localRotation() != Quaternion::Euler(5, 10, 15));
            // Destroyed, the plain one stops before writing again.
            Destroy(twins[0]);
            frames(1);
            EXPECT_EQ(Tweens::count(), 1u);
            Destroy(twins[1]);
            frames(1);
            EXPECT_EQ(Tweens::count(), 0u);
        }
    }
}

// ---- object lifetime ------------------------------------------------------

TEST_F(TweenTest, TweensOfDestroyedObjectsStopQuietlyAndInactiveOnesRunOn) {
    ValueAnimation a = ValueAnimation::MoveTo(box, {}, 1);
    a.quantity = TweenQuantity::PositionX;
    a.toValue = 10;
    a.isLocal = true;
    a.onComplete = "Done";
    ValueAnimation b = a;
    b.target = other;
    b.onCompleteTarget = box;  // its callback target goes away
    b.onComplete = "Done";
    TweenId onBox = Tweens::play(a), onOther = Tweens::play(b);

    box->SetActive(false);
    frames(5);
    EXPECT_TRUE(Tweens::isPlaying(onBox));
    EXPECT_GT(local().x, 0);
    box->SetActive(true);

    // Destroyed after the tweens ran this frame, freed at its end: dropped before that.
    probe->destroyInLateUpdate = true;
    frames(1);
    EXPECT_FALSE(Tweens::isPlaying(onBox));
    EXPECT_TRUE(Tweens::isPlaying(onOther));
    EXPECT_EQ(Tweens::count(), 1u);
    frames(60);
    EXPECT_FALSE(Tweens::isPlaying(onOther));
    EXPECT_EQ(other->transform()->localPosition().x, 10);

    // Destroyed between frames.
    TweenId again = Tweens::play(ValueAnimation::ScaleTo(other, {2, 2, 2}, 1));
    Destroy(other);
    EXPECT_EQ(Tweens::play(ValueAnimation::ScaleTo(other, {2, 2, 2}, 1)), 0u);  // not yet freed, but gone
    frames(1);
    EXPECT_FALSE(Tweens::isPlaying(again));
    EXPECT_EQ(Tweens::count(), 0u);
}

TEST_F(TweenTest, SceneSwitchDropsTheOldScenesTweensAndKeepsSurvivors) {
    GameObject* keeper = SceneManager::get().activeScene()->createObject("Keeper");
    keeper->AddComponent<TweenProbe>();
    ValueAnimation k = ValueAnimation::MoveTo(keeper, {4, 0, 0}, 1);
    k.onComplete = "Done";
    TweenId kept = Tweens::play(k);
    DontDestroyOnLoad(keeper);  // after the play: the runner notices the move
    TweenId dropped = Tweens::play(ValueAnimation::MoveTo(box, {4, 0, 0}, 1));
    ValueAnimation v = ValueAnimation::ValueTo(nullptr, 0, 1, 1);  // no object; its callback target unloads
    v.onUpdate = "Step";
    v.onUpdateTarget = other;
    TweenId free = Tweens::play(v);
    frames(2);

    loadFreshScene();
    EXPECT_EQ(SceneManager::get().activeSceneName(), "Next");
    EXPECT_TRUE(Tweens::isPlaying(kept));
    EXPECT_FALSE(Tweens::isPlaying(dropped));
    EXPECT_TRUE(Tweens::isPlaying(free));
    frames(60);
    EXPECT_EQ(keeper->transform()->position(), Vector3(4, 0, 0));
    EXPECT_EQ(keeper->GetComponent<TweenProbe>()->done, 1);
    EXPECT_FALSE(Tweens::isPlaying(free));
}

// The runner looks for destroyed and moved objects only when something may
// have changed: these changes come after frames in which nothing did.
TEST_F(TweenTest, ChangesAfterQuietFramesAreStillSeen) {
    GameObject* keeper = SceneManager::get().activeScene()->createObject("Keeper");
    keeper->AddComponent<TweenProbe>();
    TweenId kept = Tweens::play(ValueAnimation::MoveTo(keeper, {4, 0, 0}, 2));
    frames(3);

    // Its callback target is destroyed before the play, and freed at the end of this frame.
    Destroy(other);
    ValueAnimation v = ValueAnimation::ValueTo(nullptr, 0, 1, 0.1f);
    v.onUpdate = "Step";
    v.onUpdateTarget = other;
    v.onComplete = "Done";
    v.onCompleteTarget = other;
    TweenId orphan = Tweens::play(v);
    frames(10);
    EXPECT_FALSE(Tweens::isPlaying(orphan));  // ran to its end, calling nothing freed

    DontDestroyOnLoad(keeper);  // nothing else changes: only the move itself tells the runner
    frames(1);
    loadFreshScene();
    EXPECT_EQ(SceneManager::get().activeSceneName(), "Next");
    EXPECT_TRUE(Tweens::isPlaying(kept));
    frames(100);
    EXPECT_EQ(keeper->transform()->position(), Vector3(4, 0, 0));
}

TEST_F(TweenTest, BadRequestsAreRefusedWithAnError) {
    auto& log = captureLog();
    ValueAnimation negative = ValueAnimation::MoveTo(box, {1, 1, 1}, -1);
    ValueAnimation nan = ValueAnimation::MoveTo(box, {1, 1, 1}, 1);
    nan.delay = NAN;
    ValueAnimation noObject = ValueAnimation::MoveTo(nullptr, {1, 1, 1}, 1);
    for (const ValueAnimation* a : {&negative, &nan, &noObject}) EXPECT_EQ(Tweens::play(*a), 0u);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(Tweens::count(), 0u);
    frames(60);
    EXPECT_EQ(local(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace sky::test
