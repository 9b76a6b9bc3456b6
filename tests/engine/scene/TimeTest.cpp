/*
 * Drives an engine frame by frame with chosen frame times and checks what follows the clock: fixed
 * steps, delayed calls, routines and asynchronous scene loads. The fixture loads a scene with one
 * Probe labelled "a", and the tests count its entries in the shared call list. Expected counts
 * come from frames times frame length, usually 1/60 s.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace sky::test {
namespace {

class TimeTest : public ::testing::Test {
protected:
    // The engine is a member, so it already exists when the scene loads here.
    void SetUp() override {
        calls().clear();
        SceneManager::get().registerBuilder("One", [](Scene& s, std::string&) {
            s.createObject("A")->AddComponent<Probe>()->label = "a";
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("One", error)) << error;
        probe = GameObject::Find("A")->GetComponent<Probe>();
    }
    // The time scale is static, so a test that left it at 0 would freeze the ones after it.
    void TearDown() override { Time::setTimeScale(1); }
    int count(const std::string& what) { return static_cast<int>(std::count(calls().begin(), calls().end(), what)); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    Engine engine;
    std::string error;
    Probe* probe = nullptr;
};

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
    frames(60);  // one second at 60 Hz: 50 fixed steps
    EXPECT_EQ(count("a.FixedUpdate"), 50);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
}

TEST_F(TimeTest, TimeScaleZeroFreezesFixedStepsDelayedCallsAndRoutines) {
    int resumed = 0;
    // Kept in a named variable on purpose: a coroutine lambda's captures live in the closure, not
    // in the coroutine, so the closure must outlast the routine.
    auto waiter = [&]() -> Routine {
        co_await WaitSeconds{0.5f};
        ++resumed;
    };
    probe->StartRoutine(waiter());
    probe->Invoke("Ping", 0.5f);
    Time::setTimeScale(0);
    frames(120);
    EXPECT_EQ(count("a.FixedUpdate"), 0);
    EXPECT_EQ(count("a.Update"), 120);  // frames still run, with a frame time of 0
    EXPECT_EQ(count("a.Ping"), 0);
    EXPECT_EQ(resumed, 0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-3f);
    Time::setTimeScale(1);
    // 31 frames make about 0.517 s, just past the 0.5 s waits; 30 would land on the limit, where
    // rounding decides.
    frames(31);
    EXPECT_EQ(count("a.Ping"), 1);
    EXPECT_EQ(resumed, 1);
}

TEST_F(TimeTest, DelayedCallsByNameCanBeCancelled) {
    probe->Invoke("Ping", 0.1f);
    probe->Invoke("Ping", 0.2f);
    EXPECT_TRUE(probe->IsInvoking("Ping"));
    frames(9);  // 0.15 s: the first is done
    EXPECT_EQ(count("a.Ping"), 1);
    probe->CancelInvoke("Ping");
    EXPECT_FALSE(probe->IsInvoking("Ping"));
    // Another 0.5 s, well past the 0.2 s at which the cancelled second call was due.
    frames(30);
    EXPECT_EQ(count("a.Ping"), 1);
}

TEST_F(TimeTest, UnknownOperationIsRefusedNotCrashed) {
    // Refused at once, so nothing is pending and the frames that follow have nothing to run.
    probe->Invoke("NoSuchThing", 0.1f);
    EXPECT_FALSE(probe->IsInvoking("NoSuchThing"));
    frames(10);
}

TEST_F(TimeTest, RoutinesWaitFramesConditionsAndStopByHandleOrDestroy) {
    std::vector<std::string> steps;
    bool gate = false;
    auto body = [&]() -> Routine {
        steps.push_back("start");
        co_await NextFrame{};
        steps.push_back("frame");
        co_await WaitUntil{[&] { return gate; }};
        steps.push_back("gate");
        co_await WaitSeconds{1.0f};
        steps.push_back("second");
    };
    auto id = probe->StartRoutine(body());
    EXPECT_EQ(steps, (std::vector<std::string>{"start"}));  // runs to its first wait at once
    frames(1);
    EXPECT_EQ(steps.size(), 2u);
    // The gate is still closed, so the condition holds the routine at two steps however many
    // frames pass.
    frames(5);
    EXPECT_EQ(steps.size(), 2u);
    gate = true;
    frames(1);
    EXPECT_EQ(steps.back(), "gate");
    probe->StopRoutine(id);
    // Two seconds, twice the wait the routine was in; without the stop, "second" would have been
    // added.
    frames(120);
    EXPECT_EQ(steps.back(), "gate");

    int ticks = 0;
    auto forever = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    probe->StartRoutine(forever());
    frames(3);
    Destroy(probe->gameObject());
    // Gives the destruction a frame to take effect before the tick count is noted; from then on it
    // must stand still.
    frames(1);
    int after = ticks;
    frames(5);
    EXPECT_EQ(ticks, after);
}

TEST_F(TimeTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    SceneManager::get().registerBuilder("Later", [](Scene& s, std::string&) {
        s.createObject("L")->AddComponent<Probe>()->label = "l";
        return true;
    });
    auto op = SceneManager::get().LoadSceneAsync("Later");
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        // Sampled before the frame runs, so the first value is that of a load not yet begun.
        progress.push_back(op->progress);
        frames(1);
    }
    EXPECT_EQ(progress.front(), 0.0f);
    // Progress stops at 0.9 while activation is held back; the last tenth comes with the switch of
    // scenes.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::get().activeSceneName(), "One");
    EXPECT_EQ(count("l.Awake"), 0);  // built but not awake
    op->allowSceneActivation = true;
    frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::get().activeSceneName(), "Later");
    EXPECT_EQ(count("l.Awake"), 1);
}

}  // namespace
}  // namespace sky::test
