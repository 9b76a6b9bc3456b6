/*
 * Checks the scalar maths helpers: interpolation, rounding, angles, stepping towards a target and
 * smoothing. Most tests run a table of inputs beside worked results, with the edge cases in the
 * same table: NaN, equal ends, halves and half turns. The smoothing tests instead step a value
 * frame by frame, passing the same velocity variable back in each time, and check the path as well
 * as where it ends.
 */
#include "shared/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sky {
namespace {

TEST(Mathf, LerpClampsAndUnclampedDoesNot) {
    // At t = 1.5 the unclamped form runs on to 2 + 4 * 1.5 = 8, while the clamped one stops at 6.
    // A NaN progress counts as 0 when clamped, giving the start.
    struct Case {
        float t, clamped, unclamped;
    } cases[] = {{-1, 2, -2}, {0, 2, 2}, {0.25f, 3, 3}, {1, 6, 6}, {1.5f, 6, 8}, {NAN, 2, NAN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(Mathf::Lerp(2, 6, c.t), c.clamped);
        // NaN is not equal to itself, so it needs its own check.
        if (std::isnan(c.unclamped))
            EXPECT_TRUE(std::isnan(Mathf::LerpUnclamped(2, 6, c.t)));
        else
            EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 6, c.t), c.unclamped);
    }
    EXPECT_EQ(Mathf::Clamp01(NAN), 0.0f);
}

TEST(Mathf, InverseLerpIsClampedAndZeroForEqualEnds) {
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);
    // Equal ends would divide by zero; the answer is 0 wherever the value lies.
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 10), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 6, 3), 0.25f);
    // Ends may fall as well as rise: (3 - 6) / (2 - 6) = 0.75.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(6, 2, 3), 0.75f);
    EXPECT_EQ(Mathf::InverseLerp(2, 6, -10), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 6, 10), 1.0f);
}

TEST(Mathf, SignOfZeroIsPlusOne) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
    EXPECT_EQ(Mathf::Sign(7.0f), 1.0f);
}

TEST(Mathf, IntegerConversions) {
    // ToInt cuts towards zero, so -2.9 gives -2 where floor gives -3. Round takes exact halves to
    // the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    struct Case {
        float f;
        int toInt, floor, ceil, round;
    } cases[] = {
        {2.9f, 2, 2, 3, 3}, {-2.9f, -2, -3, -2, -3}, {0.5f, 0, 0, 1, 0},      {-0.5f, 0, -1, 0, 0},
        {2.5f, 2, 2, 3, 2}, {3.5f, 3, 3, 4, 4},      {-2.5f, -2, -3, -2, -2}, {7.0f, 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(Mathf::ToInt(c.f), c.toInt);
        EXPECT_EQ(Mathf::FloorToInt(c.f), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.f), c.ceil);
        EXPECT_EQ(Mathf::RoundToInt(c.f), c.round);
    }
    // Out of range saturates rather than being undefined.
    EXPECT_EQ(Mathf::ToInt(NAN), 0);
    EXPECT_EQ(Mathf::ToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::ToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::ToInt(Mathf::Infinity), std::numeric_limits<int>::max());
}

TEST(Mathf, DeltaAngleIsShortestSignedDifference) {
    // Whole turns drop out, so 720 to 45 is 45. Exactly half a turn comes back as +180 from either
    // side.
    struct Case {
        float from, to, delta;
    } cases[] = {{0, 90, 90},   {0, 270, -90},  {350, 10, 20}, {10, 350, -20},
                 {0, 180, 180}, {0, -180, 180}, {720, 45, 45}, {-30, 30, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.delta, 1e-4f);
    }
}

TEST(Mathf, LerpAngleTakesTheShorterArc) {
    // The result is not folded back into one turn: 350 to 10 is an arc of +20, so half way is 360
    // and the end is 370. A t of 2 is clamped to 1.
    struct Case {
        float a, b, t, expected;
    } cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0},  {350, 10, 0.25f, 355},
                 {0, 90, 0.5f, 45},    {0, 270, 0.5f, -45}, {350, 10, 2.0f, 370}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.t);
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-3f);
    }
}

TEST(Mathf, MoveTowardsStopsAtTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // A step of 50 exceeds the arc of 20, so it lands on the target as given, 10 and not 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10, 1e-4f);
}

TEST(Mathf, RepeatAndPingPong) {
    EXPECT_NEAR(Mathf::Repeat(7.5f, 3), 1.5f, 1e-5f);
    // Unlike fmod, which would give -1, the result stays within 0 to 3.
    EXPECT_NEAR(Mathf::Repeat(-1, 3), 2, 1e-5f);
    // 3 up and 1 back leaves 2. A full cycle is 6, so 6.5 is 0.5 into the next.
    EXPECT_NEAR(Mathf::PingPong(4, 3), 2, 1e-5f);
    EXPECT_NEAR(Mathf::PingPong(6.5f, 3), 0.5f, 1e-5f);
    EXPECT_EQ(Mathf::Repeat(5, 0), 0.0f);  // no division by zero
}

// Critically damped: from any start and any velocity it reaches the target
// and never passes it, for every smoothing time and frame time.
TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
    const float smoothTimes[] = {0.0f, 0.02f, 0.1f, 0.3f, 1.0f, 3.0f};
    const float frameTimes[] = {1.0f / 60, 0.02f, 0.1f, 0.5f};
    // The velocities include one rushing at the target, 500, and one heading away from it, -50.
    struct Start {
        float from, to, velocity;
    } starts[] = {{0, 10, 0}, {10, -5, 0}, {0, 10, 500}, {0, 10, -50}, {3, 3, 0}};
    for (float smoothTime : smoothTimes) {
        for (float dt : frameTimes) {
            for (const Start& s : starts) {
                SCOPED_TRACE(testing::Message() << "smoothTime " << smoothTime << " dt " << dt << " from "
                                                << s.from << " to " << s.to << " v " << s.velocity);
                float value = s.from, velocity = s.velocity;
                // Turns the overshoot check round for falling moves, so one comparison serves both
                // directions. Equal ends give +1.
                float side = Mathf::Sign(s.to - s.from);
                // Enough steps for 20 smoothing times plus 2 s. The floor of 0.05 gives a
                // smoothing time of zero 3 s, which is 6 steps at 0.5 s each.
                int steps = int((20.0f * std::max(smoothTime, 0.05f) + 2.0f) / dt);
                for (int i = 0; i < steps; ++i) {
                    value = Mathf::SmoothDamp(value, s.to, velocity, smoothTime, dt);
                    ASSERT_LE((value - s.to) * side, 1e-5f) << "passed the target at step " << i;
                }
                EXPECT_NEAR(value, s.to, 1e-3f);
            }
        }
    }
}

TEST(Mathf, SmoothDampWithoutTimeChangesNothing) {
    float velocity = 4;
    // With no time passed, neither the value nor the velocity may change.
    EXPECT_EQ(Mathf::SmoothDamp(1, 10, velocity, 0.3f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 4.0f);
}

TEST(Mathf, SmoothDampAngleGoesTheShortWayAcrossZero) {
    float value = 350, velocity = 0;
    for (int i = 0; i < 600; ++i) {
        value = Mathf::SmoothDampAngle(value, 10, velocity, 0.2f, 1.0f / 60);
        // The short way from 350 to 10 leads up through 360 to 370, and the value is not folded on
        // the way. That is why the last check compares by angle.
        ASSERT_GE(value, 350.0f - 1e-3f);
        ASSERT_LE(value, 370.0f + 1e-3f);
    }
    EXPECT_NEAR(Mathf::DeltaAngle(value, 10), 0, 1e-3f);
}

TEST(Mathf, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the numbers: about 0.0001 passes at 1000, yet 0.00001 is too much
    // next to zero.
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-5f));
}

}  // namespace
}  // namespace sky
