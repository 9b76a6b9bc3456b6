#include "shared/ResponseCurve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shared/Mathf.h"

namespace sky {
namespace {

TEST(ResponseCurve, EmptyCurveIsZero) {
    ResponseCurve empty;
    EXPECT_EQ(empty.Evaluate(0), 0.0f);
    EXPECT_EQ(empty.Evaluate(-5), 0.0f);
}

// A piecewise linear curve of three segments: the right pair of keys is used
// for every t, the keys themselves are hit exactly, and the ends hold.
TEST(ResponseCurve, KeysSegmentsAndOutside) {
    ResponseCurve c;
    const float times[] = {-1, 0, 2, 5};
    const float values[] = {4, 0, 10, 10};
    for (int i = 0; i < 4; ++i) c.AddKey(times[i], values[i]);
    for (int i = 0; i + 1 < 4; ++i) {
        float slope = (values[i + 1] - values[i]) / (times[i + 1] - times[i]);
        c.keys[i].outTangent = slope;
        c.keys[i + 1].inTangent = slope;
    }
    struct Case {
        float t, expected;
    } cases[] = {{-100, 4}, {-1, 4},    {-0.5f, 2}, {0, 0},     {0.5f, 2.5f}, {1.9f, 9.5f},
                 {2, 10},   {3.5f, 10}, {5, 10},    {1e9f, 10}, {NAN, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.t);
        EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-5f);
    }
}

TEST(ResponseCurve, LinearIsAStraightLine) {
    ResponseCurve line = ResponseCurve::Linear(1, -2, 5, 6);
    for (float t = 1; t <= 5; t += 0.125f) EXPECT_NEAR(line.Evaluate(t), -2 + 2 * (t - 1), 1e-5f) << t;
    EXPECT_EQ(line.Evaluate(0), -2.0f);
    EXPECT_EQ(line.Evaluate(9), 6.0f);
    ResponseCurve flat = ResponseCurve::Constant(0, 3, 7);
    EXPECT_EQ(flat.Evaluate(1.3f), 7.0f);
}

// Worked by hand at t = 0.5 (s = 0.25 over a span of 2): basis weights
// 0.84375, 0.140625, 0.15625, -0.046875 applied to 1, 2 * 2, 3, -1 * 2.
// The unused tangents (left in, right out) are set wildly to prove they are ignored.
TEST(ResponseCurve, HermiteSegmentMatchesHandComputedValue) {
    ResponseCurve c{{0, 1, 100, 2}, {2, 3, -1, -100}};
    EXPECT_NEAR(c.Evaluate(0.5f), 1.96875f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(0), 1, 1e-6f);
    EXPECT_NEAR(c.Evaluate(2), 3, 1e-6f);
}

TEST(ResponseCurve, EaseInOutIsFlatAtBothEnds) {
    ResponseCurve c = ResponseCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_LT(c.Evaluate(0.01f), 0.001f);
    EXPECT_GT(c.Evaluate(0.99f), 0.999f);
}

TEST(ResponseCurve, KeysStaySortedAndSharedTimesReplace) {
    ResponseCurve c{{3, 30}, {1, 10}, {2, 20}};
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys[0].time, 1.0f);
    EXPECT_EQ(c.keys[2].time, 3.0f);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(2.5f, 25), 3);
    EXPECT_EQ(c.AddKey(2, 99), 2);  // replaces
    EXPECT_EQ(c.length(), 5);
    EXPECT_EQ(c.Evaluate(2), 99.0f);
    EXPECT_EQ(c.AddKey(NAN, 1), -1);
    EXPECT_EQ(c.length(), 5);
}

TEST(ResponseCurve, StepsAndJumps) {
    // An infinite tangent holds the left value across the segment.
    ResponseCurve step{{0, 1, 0, Mathf::Infinity}, {1, 5, 0, 0}};
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1), 5.0f);
    // Two keys at one time make a jump there.
    ResponseCurve jump{{0, 0}, {1, 0}, {1, 5}, {2, 5}};
    EXPECT_EQ(jump.Evaluate(0.999f), 0.0f);
    EXPECT_EQ(jump.Evaluate(1), 5.0f);
    EXPECT_EQ(jump.Evaluate(1.5f), 5.0f);
}

}  // namespace
}  // namespace sky
