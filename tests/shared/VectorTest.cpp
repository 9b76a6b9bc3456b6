/*
 * Checks the vector helpers by feeding small inputs and comparing with values that can be worked
 * out by hand. The axis tests pin the left-handed convention, in which a positive turn about up
 * goes from forward to right. The rest cover clamping, projection, angles, equality and
 * frame-by-frame smoothing, including inputs such as zero vectors and an index out of range.
 */
#include <gtest/gtest.h>

#include "shared/Vector2.h"
#include "shared/Vector3.h"
#include "shared/Vector4.h"

namespace sky {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Vector3, LeftHandedAxes) {
    ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    ExpectNear(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90);
}

TEST(Vector3, LerpClampsItsParameter) {
    Vector3 a(1, 2, 3), b(5, -2, 7);
    ExpectNear(Vector3::Lerp(a, b, -1), a);
    ExpectNear(Vector3::Lerp(a, b, 2), b);
    // A quarter of the way along: 1 + 0.25 * 4 = 2, 2 - 0.25 * 4 = 1 and 3 + 0.25 * 4 = 4.
    ExpectNear(Vector3::Lerp(a, b, 0.25f), {2, 1, 4});
    ExpectNear(Vector3::LerpUnclamped(a, b, 2), {9, -6, 11});
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 3), Vector2(2, 4));
}

TEST(Vector3, LengthHelpers) {
    // A length of 1e-7 counts as zero, so callers get a zero vector and not a unit one.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
    EXPECT_FLOAT_EQ(Vector3(3, 0, 4).normalized().magnitude(), 1);
    // The length is 5, so a limit of 2.5 halves each component.
    ExpectNear(Vector3::ClampMagnitude({3, 0, 4}, 2.5f), {1.5f, 0, 2});
    ExpectNear(Vector3::ClampMagnitude({3, 0, 4}, 9), {3, 0, 4});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
    ExpectNear(Vector3::MoveTowards({0, 0, 9}, {0, 0, 10}, 4), {0, 0, 10});
}

TEST(Vector3, ProjectionsAndReflection) {
    Vector3 v(2, 3, -1);
    ExpectNear(Vector3::Project(v, {0, 5, 0}), {0, 3, 0});
    ExpectNear(Vector3::ProjectOnPlane(v, {0, 5, 0}), {2, 0, -1});
    // A zero vector has no direction to project onto, and a plain division by its squared length
    // would give NaN; the expected answer is zero.
    ExpectNear(Vector3::Project(v, Vector3::zero()), Vector3::zero());
    ExpectNear(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0});
}

TEST(Vector3, AngleIsUnsignedDegreesAndZeroForZeroVectors) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward(), Vector3::back()), 180);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45, 1e-4f);
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {0, -3}), 90, 1e-4f);
}

TEST(Vector3, SmoothDampReachesTargetWithoutOvershoot) {
    const float smoothTimes[] = {0.05f, 0.3f, 1.0f};
    for (float smoothTime : smoothTimes) {
        SCOPED_TRACE(smoothTime);
        Vector3 target(10, -4, 2);
        Vector3 value(0, 0, 0), velocity(0, 50, 0);  // starts drifting off the line
        float dt = 1.0f / 60;
        // Twenty smoothing times plus one second gives the motion time to settle: about 420 frames
        // at a smoothing time of 0.3.
        for (int i = 0; i < int((20 * smoothTime + 1) / dt); ++i) {
            value = Vector3::SmoothDamp(value, target, velocity, smoothTime, dt);
            // Passing the target would put it beyond the plane through the target facing the start.
            ASSERT_LE(Vector3::Dot(value - target, target - Vector3::zero()), 1e-4f) << "step " << i;
        }
        ExpectNear(value, target, 1e-3f);
    }
}

TEST(Vector3, IndexingAndEquality) {
    Vector3 v(1, 2, 3);
    v[1] = 7;
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 7.0f);
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_EQ(v[9], 3.0f);  // out of range reads the last component, never past it
    // Equality has a tolerance: a gap of about 1e-6 still counts as equal, one of 0.001 does not.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.001f));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 4)[3], 4.0f);
}

}  // namespace
}  // namespace sky
