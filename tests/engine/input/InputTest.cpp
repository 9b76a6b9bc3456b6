/*
 * Drives the engine's input layer one frame at a time and checks what game code reads back. A test
 * feeds raw events through the static InputFeed calls, runs a frame to let them take effect, then
 * reads the result through the static Input calls, so an expectation placed before the frame still
 * sees the old values. Edges and touch phases count in frames, which makes the number and order of
 * frame calls part of each test. Axis expectations also depend on the frame length. The last test
 * feeds the same input from a JSON script run as an engine system.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../prefs/LogCapture.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputState.h"
#include "engine/scene/Engine.h"
#include "engine/scene/ScriptRunner.h"

namespace sky::test {
namespace {

class InputTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with its own engine and the
    // input at rest, although Input and InputFeed are reached through static calls.
    Engine engine;
    // The default of 0.1 s is built into the axis tests: at 3 per second an axis moves 0.3 a
    // frame, so another default would break their tables.
    void frame(float dt = 0.1f) { engine.runFrame(dt); }
};

// Anything with press edges: named buttons, keys and mouse buttons behave alike.
struct EdgeSource {
    // Names the source in failure messages, since the same test body runs for all of them.
    const char* what;
    // True feeds a press, false a release; nothing can be read from it until a frame has run.
    std::function<void(bool)> feed;
    std::function<bool()> held, down, up;
};

class EdgeTest : public InputTest, public ::testing::WithParamInterface<int> {
protected:
    // Turns the test parameter into a source. The lambdas capture nothing, so the returned value
    // can outlive this call. Numbers other than 0 and 1 give the mouse.
    static EdgeSource source(int i) {
        switch (i) {
            case 0:
                return {"button", [](bool d) { InputFeed::setButton("Fire1", d); },
                        [] { return Input::GetButton("Fire1"); },
                        [] { return Input::GetButtonDown("Fire1"); },
                        [] { return Input::GetButtonUp("Fire1"); }};
            case 1:
                return {"key", [](bool d) { InputFeed::setKey(KeyCode::Space, d); },
                        [] { return Input::GetKey(KeyCode::Space); },
                        [] { return Input::GetKeyDown(KeyCode::Space); },
                        [] { return Input::GetKeyUp(KeyCode::Space); }};
            default:
                return {"mouse", [](bool d) { InputFeed::mouseButton(0, d); },
                        [] { return Input::GetMouseButton(0); }, [] { return Input::GetMouseButtonDown(0); },
                        [] { return Input::GetMouseButtonUp(0); }};
        }
    }
};

TEST_P(EdgeTest, EdgesLastExactlyOneFrame) {
    EdgeSource s = source(GetParam());
    // The fourth row presses again while already held and must give no second down edge; the last
    // row releases while already up and must give no up edge.
    struct Step {
        int feed;  // -1 nothing, 0 release, 1 press (fed before the frame)
        bool held, down, up;
    } steps[] = {
        {-1, false, false, false}, {1, true, true, false},  {-1, true, false, false},
        {1, true, false, false},   {0, false, false, true}, {-1, false, false, false},
        {0, false, false, false},
    };
    int n = 0;
    for (const Step& st : steps) {
        if (st.feed >= 0) s.feed(st.feed == 1);
        frame();
        EXPECT_EQ(s.held(), st.held) << s.what << " frame " << n;
        EXPECT_EQ(s.down(), st.down) << s.what << " frame " << n;
        EXPECT_EQ(s.up(), st.up) << s.what << " frame " << n;
        ++n;
    }
}

// Events that would cancel out within one gap are spread over frames instead of being merged.
// Press, release, press before a single frame reads as down in the first frame, up in the second
// and down again in the third; the fourth is quiet with the source still held.
TEST_P(EdgeTest, PressAndReleaseBetweenTwoFramesAreBothSeen) {
    EdgeSource s = source(GetParam());
    s.feed(true);
    s.feed(false);
    s.feed(true);
    frame();
    EXPECT_TRUE(s.down() && s.held()) << s.what;
    frame();
    EXPECT_TRUE(s.up() && !s.held()) << s.what;
    frame();
    EXPECT_TRUE(s.down() && s.held()) << s.what;
    frame();
    EXPECT_FALSE(s.down() || s.up()) << s.what;
}

// These values must match the cases in source(). A further source needs its own case ahead of the
// default as well as a value here.
INSTANTIATE_TEST_SUITE_P(Sources, EdgeTest, ::testing::Values(0, 1, 2));

// Each frame clears the edges of the keys that had one; every other key must
// read as before, however many keys move in one frame.
TEST_F(InputTest, KeyEdgesOfManyKeysInOneFrameAllLastOneFrame) {
    // No key is both pressed and released in the same row, because the expected arrays allow for
    // just one edge per key per frame.
    const KeyCode keys[] = {KeyCode::A, KeyCode::Space, KeyCode::LeftArrow, KeyCode::W, KeyCode::LeftControl};
    struct Step {
        std::vector<int> press, release;  // indices into keys, fed before the frame
    } steps[] = {{{0, 1, 2}, {}}, {{}, {}},   {{3}, {0}}, {{4}, {1, 2, 3}},
                 {{}, {}},        {{0}, {4}}, {{}, {0}},  {{}, {}}};
    // Carries over from step to step, while down and up start out false in each one, which is the
    // rule under test: held state lasts, edges do not.
    bool held[5] = {};
    for (const Step& s : steps) {
        bool down[5] = {}, up[5] = {};
        for (int i : s.press) InputFeed::setKey(keys[i], true), held[i] = down[i] = true;
        for (int i : s.release) InputFeed::setKey(keys[i], false), held[i] = false, up[i] = true;
        frame();
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Input::GetKey(keys[i]), held[i]) << i;
            EXPECT_EQ(Input::GetKeyDown(keys[i]), down[i]) << i;
            EXPECT_EQ(Input::GetKeyUp(keys[i]), up[i]) << i;
        }
        // D is never fed, so an edge on it would mean that handling the other keys had spilled
        // over.
        EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
    }
}

TEST_F(InputTest, TouchPhasesOverFrames) {
    InputFeed::touchBegin(3, {100, 200});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    InputFeed::touchBegin(5, {10, 10});  // a second finger comes after the first
    // Both moves fall in one gap and are merged: the position is the last one fed, and the delta
    // runs from where the previous frame left the finger, (130, 180) - (100, 200) = (30, -20).
    InputFeed::touchMove(3, {110, 190});
    InputFeed::touchMove(3, {130, 180});
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(130, 180));
    EXPECT_EQ(t.deltaPosition, Vector2(30, -20));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    InputFeed::touchEnd(3, {130, 180});
    InputFeed::touchCancel(5);
    frame();
    // Lifted and cancelled touches stay listed for one more frame so that their final phase can be
    // read, and are gone in the next.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A move before the first frame is folded into the beginning, so Began reports (6, 6) and not (5,
// 5). The lift waits for the second frame, and the new touch with the same finger id waits for the
// third, so the two touches never blend.
TEST_F(InputTest, TapWithinOneFrameGapBeginsThenEnds) {
    InputFeed::touchBegin(0, {5, 5});
    InputFeed::touchMove(0, {6, 6});
    InputFeed::touchEnd(0, {7, 7});
    InputFeed::touchBegin(0, {50, 50});  // same finger again, after the lift
    TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began};
    Vector2 where[] = {{6, 6}, {7, 7}, {50, 50}};
    for (int i = 0; i < 3; ++i) {
        frame();
        ASSERT_EQ(Input::touchCount(), 1) << "frame " << i;
        EXPECT_EQ(Input::GetTouch(0).phase, expected[i]) << "frame " << i;
        EXPECT_EQ(Input::GetTouch(0).position, where[i]) << "frame " << i;
    }
}

TEST_F(InputTest, GetTouchOutOfRangeIsALoggedErrorNotACrash) {
    // Set up before the bad read so that the error is caught and can be counted.
    LogCapture log;
    Touch t = Input::GetTouch(2);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    ASSERT_EQ(log.errors().size(), 1u);
}

TEST_F(InputTest, MouseIsOneMorePointerWhileHeld) {
    InputFeed::touchBegin(1, {1, 1});
    InputFeed::mouseMove({40, 30});
    InputFeed::mouseButton(0, true);
    frame();
    // The held mouse comes after the real touches, hence index 1 here with one finger down.
    auto p = Input::pointers();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].fingerId, Touch::kMouseFingerId);
    EXPECT_EQ(p[1].phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), Vector3(40, 30, 0));
    InputFeed::mouseMove({45, 30});
    frame();
    EXPECT_EQ(Input::pointers()[1].phase, TouchPhase::Moved);
    EXPECT_EQ(Input::pointers()[1].deltaPosition, Vector2(5, 0));
    InputFeed::mouseButton(0, false);
    frame();
    EXPECT_EQ(Input::pointers()[1].phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::pointers().size(), 1u);  // the finger is still down
}

TEST_F(InputTest, AccelerometerRestsUprightAndFedValuesShowNextFrame) {
    EXPECT_EQ(Input::acceleration(), Vector3(0, -1, 0));
    InputFeed::setAcceleration({0, 0, -1});
    EXPECT_EQ(Input::acceleration(), Vector3(0, -1, 0));  // not before the frame
    frame();
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
}

// Uses plain TEST because the fixture would keep another engine alive throughout. The inner scope
// destroys the first engine before the second is made, and the check inside it proves that the fed
// values had really arrived, so reading rest values afterwards means something.
TEST(InputReset, ANewEngineStartsAtRest) {
    {
        Engine e;
        InputFeed::setAcceleration({1, 0, 0});
        InputFeed::setButton("Fire1", true);
        InputFeed::setAxis("Vertical", 0.5f);
        e.runFrame(0.1f);
        ASSERT_TRUE(Input::GetButton("Fire1"));
    }
    Engine e;
    EXPECT_EQ(Input::acceleration(), Vector3(0, -1, 0));
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, FedAxesHoldTheirValueAndUnknownNamesReadZero) {
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxis("ThrottleFromScene"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Jump"));
    InputFeed::setAxis("Vertical", -0.4f);
    // Two frames without feeding again show that a fed axis is a lasting state, unlike the mouse
    // axes, which drop to zero when movement stops.
    frame();
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.4f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -0.4f);
}

// The raw axis jumps straight to -1, 0 or 1 while the smoothed one moves 0.3 a frame. On reversal
// the smoothed value first snaps to zero: from 0.6 it goes to -0.3, where a plain ramp would give
// 0.3. After release it falls back by the same step, -0.3 to 0, and stays there.
TEST_F(InputTest, KeyboardAxisRampsSnapsOnReversalAndFallsBack) {
    InputFeed::setKey(KeyCode::RightArrow, true);
    // Frames of 0.1 s: sensitivity and gravity 3 per second.
    struct Step {
        std::function<void()> feed;
        float raw, value;
    } steps[] = {
        {nullptr, 1, 0.3f},
        {nullptr, 1, 0.6f},
        {[] {
             InputFeed::setKey(KeyCode::RightArrow, false);
             InputFeed::setKey(KeyCode::A, true);
         },
         -1, -0.3f},
        {[] { InputFeed::setKey(KeyCode::A, false); }, 0, 0.0f},
        {nullptr, 0, 0.0f},
    };
    int n = 0;
    for (const Step& s : steps) {
        // A nullptr row leaves the function empty, and calling an empty std::function throws, so
        // it has to be tested first.
        if (s.feed) s.feed();
        frame();
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), s.raw) << "frame " << n;
        EXPECT_NEAR(Input::GetAxis("Horizontal"), s.value, 1e-5f) << "frame " << n;
        ++n;
    }
    // Once the keys let go, a fed value is not overwritten.
    InputFeed::setAxis("Horizontal", 0.7f);
    // Had the fall-back still been at work, two frames would have pulled 0.7 down to 0.1.
    frame();
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.7f);
}

// With no key held, only axes still moving from keys are worked on: one that
// settled must not stop the other from falling back.
TEST_F(InputTest, TwoKeyAxesFallBackEachInItsOwnTime) {
    // Vertical is released one frame earlier and settles at 0 while Horizontal still has 0.6 to
    // lose. The later rows mix feeding and keys: the fed 0.5 holds for two frames, then S snaps it
    // to zero and ramps to -0.3 in the same frame, and releasing S brings it back to 0.
    struct Step {
        std::function<void()> feed;
        float horizontal, vertical;
    } steps[] = {
        {[] {
             InputFeed::setKey(KeyCode::RightArrow, true);
             InputFeed::setKey(KeyCode::W, true);
         },
         0.3f, 0.3f},
        {nullptr, 0.6f, 0.6f},
        {[] { InputFeed::setKey(KeyCode::W, false); }, 0.9f, 0.3f},
        {[] { InputFeed::setKey(KeyCode::RightArrow, false); }, 0.6f, 0.0f},
        {nullptr, 0.3f, 0.0f},
        {[] { InputFeed::setAxis("Vertical", 0.5f); }, 0.0f, 0.5f},
        {nullptr, 0.0f, 0.5f},
        {[] { InputFeed::setKey(KeyCode::S, true); }, 0.0f, -0.3f},
        {[] { InputFeed::setKey(KeyCode::S, false); }, 0.0f, 0.0f},
    };
    int n = 0;
    for (const Step& s : steps) {
        if (s.feed) s.feed();
        frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), s.horizontal, 1e-5f) << "frame " << n;
        EXPECT_NEAR(Input::GetAxis("Vertical"), s.vertical, 1e-5f) << "frame " << n;
        ++n;
    }
}

TEST_F(InputTest, ControlKeyPressesFire1AndMouseMovesTheMouseAxes) {
    // Where the pointer is first seen (a window opening under it) is no movement.
    InputFeed::mouseMove({600, 400});
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
    InputFeed::setKey(KeyCode::LeftControl, true);
    // Ten units of movement read as 1.0, a tenth of an axis unit for each. The frame after has no
    // movement and reads 0.
    InputFeed::mouseMove({610, 400});
    frame();
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_TRUE(Input::GetButton("Fire1"));
    InputFeed::setKey(KeyCode::LeftControl, false);
    frame();
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
}

// One call stands for a whole press and release of Escape. As with other keys the two edges take
// separate frames, so the release shows up in the second without anything more being fed.
TEST_F(InputTest, BackIsPressedForOneFrame) {
    InputFeed::pressBack();
    frame();
    EXPECT_TRUE(Input::backPressed());
    frame();
    EXPECT_FALSE(Input::backPressed());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST(InputScript, ActionsFeedTheNextFramesAndBadOnesStopTheRun) {
    Engine engine;
    auto runner = std::make_unique<ScriptRunner>();
    std::string error;
    // Loading succeeds although the last action has an unknown phase; that is noticed only when
    // the action runs.
    ASSERT_TRUE(runner->load(Json::parse(R"([
        {"do": "axis", "name": "Horizontal", "value": -1},
        {"do": "button", "name": "Fire1", "down": true},
        {"do": "accel", "value": [0.5, -0.5, 0]},
        {"do": "touch", "id": 2, "x": 640, "y": 360, "phase": "began"},
        {"do": "back"},
        {"do": "wait", "seconds": 0.1},
        {"do": "touch", "id": 2, "x": 600, "y": 360, "phase": "ended"},
        {"do": "wait", "seconds": 0.1},
        {"do": "touch", "id": 2, "x": 1, "y": 1, "phase": "sideways"}
    ])"),
                             error))
        << error;
    engine.addSystem(std::move(runner));
    // One frame runs all actions up to the first wait, and their effects can be read as soon as it
    // returns. Each wait lasts exactly one 0.1 s frame, so the lift comes in the second frame and
    // the bad action in the third.
    engine.runFrame(0.1f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_EQ(Input::acceleration(), Vector3(0.5f, -0.5f, 0));
    EXPECT_TRUE(Input::backPressed());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(640, 360));
    engine.runFrame(0.1f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    LogCapture log;
    // A failing action makes runFrame return false, and the engine keeps the reason in failure().
    EXPECT_FALSE(engine.runFrame(0.1f));
    EXPECT_NE(engine.failure().find("unknown touch phase 'sideways'"), std::string::npos) << engine.failure();
}

}  // namespace
}  // namespace sky::test
