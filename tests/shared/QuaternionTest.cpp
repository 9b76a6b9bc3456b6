/*
 * Checks quaternion rotations: axis directions, Euler conversion both ways, look rotations,
 * blending, stepping and the axis-angle form. Most results are judged by where they send a vector
 * or by the angle between two rotations. The Euler conversion is also held to exact bits against a
 * plain double-precision formula written out here, and EulerStep, fed a run of angles through one
 * object, is then held to Euler itself.
 */
#include "shared/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace sky {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Components are not compared, as q and -q differ in sign throughout yet turn things the same way.
void ExpectSameRotation(Quaternion actual, Quaternion expected, float degrees = 1e-2f) {
    EXPECT_LT(Quaternion::Angle(actual, expected), degrees);
}

// Heading that blends are compared with: 45 gives about (0.707, 0, 0.707), midway between forward
// and right.
Vector3 Yawed(float deg) {
    return Quaternion::AngleAxis(deg, Vector3::up()) * Vector3::forward();
}

TEST(Quaternion, AxisConventions) {
    ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());  // yaw turns right
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());   // pitch noses down
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());       // roll about forward
    // (a * b) rotates by b first.
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up());
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right());
    // Pitch sends forward to down and yaw leaves down alone, so the answer is down; the other
    // order would give right.
    ExpectNear((yaw * pitch) * Vector3::forward(), yaw * (pitch * Vector3::forward()));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    const Vector3 angles[] = {{10, 20, 30}, {-45, 170, 5}, {80, -60, 200}, {0, 0, 0}, {90, 45, 45}};
    for (Vector3 e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) *
                              Quaternion::AngleAxis(e.x, Vector3::right()) *
                              Quaternion::AngleAxis(e.z, Vector3::forward());
        ExpectSameRotation(Quaternion::Euler(e), composed, 1e-3f);
    }
}

TEST(Quaternion, EulerReadBackInCanonicalRange) {
    // Pitch in [0, 90) or (270, 360): the angles come back as given.
    const Vector3 canonical[] = {{0, 0, 0},      {10, 20, 30},   {350, 200, 330},    {89, 359, 1},
                                 {271, 90, 180}, {45, 180, 359}, {0.5f, 0.5f, 0.5f}, {300, 10, 90}};
    for (Vector3 e : canonical) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            // Comparing through the wrapped difference lets 359.99 pass for an expected 0, where
            // plain subtraction would report almost a full turn.
            EXPECT_NEAR(Mathf::DeltaAngle(back[i], e[i]), 0, 0.02f) << "component " << i;
        }
    }
}

TEST(Quaternion, EulerReadBackGivesTheSameRotation) {
    // Outside the canonical range, and at the poles, the numbers differ but the rotation must not.
    const Vector3 any[] = {{100, 0, 0},  {-30, 400, -720}, {180, 0, 0},
                           {90, 30, 40}, {-90, 10, 20},    {135, 250, 70}};
    for (Vector3 e : any) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        ExpectSameRotation(Quaternion::Euler(back), q, 0.05f);
    }
}

TEST(Quaternion, LookRotationPointsForwardWithUpAsCloseAsPossible) {
    struct Case {
        Vector3 forward, up;
    } cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 1}, {0, 1, 0}},     {{0, 0, -1}, {0, 1, 0}},
                 {{1, 2, 3}, {0, 1, 0}}, {{0, -1, 0.2f}, {0, 1, 0}}, {{3, 0, 0}, {1, 1, 0}},
                 {{0, 0, 2}, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward.x << " " << c.forward.y << " " << c.forward.z);
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        Vector3 f = q * Vector3::forward(), u = q * Vector3::up();
        ExpectNear(f, c.forward.normalized());
        // Up lies in the plane of forward and the wanted up, on its side: the closest it can be.
        Vector3 wanted = Vector3::ProjectOnPlane(c.up, f).normalized();
        // Forward (3, 0, 0) with up (1, 1, 0) shows the rule: dropping the part of up along
        // forward leaves (0, 1, 0), which the rotated up axis must match.
        ExpectNear(u, wanted, 1e-4f);
    }
}

TEST(Quaternion, LookRotationDegenerateInputs) {
    // A zero vector gives no direction to face, so the result falls back to no rotation.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Forward along up: there is no "closest up", but forward must still be right.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
    ExpectNear(Quaternion::LookRotation({0, -5, 0}) * Vector3::forward(), Vector3::down());
}

TEST(Quaternion, SlerpClampsAndTakesTheShorterArc) {
    Quaternion a = Quaternion::identity(), b = Quaternion::AngleAxis(90, Vector3::up());
    ExpectSameRotation(Quaternion::Slerp(a, b, -0.5f), a);
    ExpectSameRotation(Quaternion::Slerp(a, b, 1.5f), b);
    ExpectNear(Quaternion::Slerp(a, b, 0.5f) * Vector3::forward(), Yawed(45));
    // Without the clamp the turn runs on past b: 1.5 times 90 degrees is 135.
    ExpectNear(Quaternion::SlerpUnclamped(a, b, 1.5f) * Vector3::forward(), Yawed(135));
    // -b is the same rotation; the blend must not go the long way round.
    Quaternion minusB(-b.x, -b.y, -b.z, -b.w);
    ExpectNear(Quaternion::Slerp(a, minusB, 0.5f) * Vector3::forward(), Yawed(45));
    // From 350 to 10 the short arc is 20 degrees and its middle is heading 0; the long arc would
    // have its middle at 180, facing backwards.
    ExpectNear(Quaternion::Slerp(Quaternion::AngleAxis(350, Vector3::up()),
                                 Quaternion::AngleAxis(10, Vector3::up()), 0.5f) *
                   Vector3::forward(),
               Vector3::forward());
    // Lerp clamps too and always gives a unit quaternion.
    ExpectSameRotation(Quaternion::Lerp(a, b, 3), b);
    Quaternion mid = Quaternion::Lerp(a, b, 0.5f);
    // A plain average of these two would have a squared length of about 0.85, so a value of 1
    // shows that the blend is rescaled.
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1, 1e-5f);
}

TEST(Quaternion, RotateTowardsStepsAndStops) {
    Quaternion from = Quaternion::identity(), to = Quaternion::AngleAxis(90, Vector3::up());
    Quaternion step = Quaternion::RotateTowards(from, to, 10);
    EXPECT_NEAR(Quaternion::Angle(from, step), 10, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(step, to), 80, 1e-3f);
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 500), to);
}

TEST(Quaternion, FromToRotation) {
    // In the third and fourth pairs the vectors are opposite: their cross product is zero and
    // every perpendicular axis serves equally. The test therefore asks only where the first vector
    // lands, not which axis was used. Lengths are normalized away, as with (0, -2, 0).
    struct Case {
        Vector3 from, to;
    } cases[] = {{{0, 0, 1}, {1, 0, 0}},
                 {{1, 2, 3}, {-3, 0, 1}},
                 {{0, 0, 1}, {0, 0, -1}},
                 {{0, 1, 0}, {0, -2, 0}},
                 {{1, 0, 0}, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << " " << c.from.y << " " << c.from.z);
        ExpectNear(Quaternion::FromToRotation(c.from, c.to) * c.from.normalized(), c.to.normalized());
    }
}

// Euler from sin and cos of every half angle, no shortcut: what Euler must
// match to the bit.
Quaternion EulerEveryAxis(float ex, float ey, float ez) {
    // Turns degrees into half angles in radians, so 90 becomes pi / 4.
    const double k = 3.14159265358979323846 / 360.0;
    const double hx = double(ex) * k, hy = double(ey) * k, hz = double(ez) * k;
    const double sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // The sums stay in double and are rounded to float once, at the end. Regrouping the products
    // or rounding earlier could change the last bit and break the exact match.
    return {float(cy * sx * cz + sy * cx * sz), float(sy * cx * cz - cy * sx * sz),
            float(cy * cx * sz - sy * sx * cz), float(cy * cx * cz + sy * sx * sz)};
}

// Float comparison would take 0 and -0 as equal; comparing bytes keeps the sign of zero. With x at
// 4 and z at 0, for instance, a y angle of 0 gives a y component of 0, while -0 gives -0.
bool SameBits(Quaternion a, Quaternion b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Quaternion, EulerEqualsTheFullSumToTheBit) {
    const float nz = -0.0f;
    const Vector3 angles[] = {{0, 0, 0},      {nz, 0, 0},      {0, nz, nz},    {nz, nz, nz},
                              {-5, 0, 0},     {0, 90, 0},      {0, 0, -37.5f}, {nz, 180, 0},
                              {1e-30f, 0, 0}, {0, -1e-40f, 0}, {30, -45, 170}, {720, nz, 1e-7f},
                              {-90, 0, 360},  {12.25f, 0, nz}};
    for (Vector3 e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        EXPECT_TRUE(SameBits(Quaternion::Euler(e), EulerEveryAxis(e.x, e.y, e.z)));
    }
}

TEST(Quaternion, EulerStepFollowsEveryChangeOfItsAngles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One step fed in turn: repeats, each angle changed alone, the sign of a
    // zero, NaN, and a return to an earlier turn.
    const Vector3 sequence[] = {{-5, 0, 0},   {-5, 0, 0},       {-5, 0.5f, 0}, {-5, 0.5f, 0},  {-5, 0.5f, 3},
                                {4, 0.5f, 3}, {4, 0.5f, -0.0f}, {4, 0.5f, 0},  {4, -0.0f, 0},  {nan, 0, 0},
                                {nan, 0, 0},  {0, 0, 0},        {-5, 0, 0},    {-5, 0, 1e-38f}};
    // One object serves the whole sequence, because a new one for each call could not show a
    // result left over from earlier angles.
    EulerStep step;
    for (std::size_t i = 0; i < std::size(sequence); ++i) {
        const Vector3 e = sequence[i];
        SCOPED_TRACE(testing::Message() << "call " << i);
        const Quaternion got = step.of(e);
        const Quaternion want = Quaternion::Euler(e);
        // A NaN may carry different bits from one computation to the next, so only its being NaN
        // is checked; a NaN x angle spreads to all four components.
        if (std::isnan(e.x))
            EXPECT_TRUE(std::isnan(got.x) && std::isnan(got.w));
        else
            EXPECT_TRUE(SameBits(got, want));
    }
}

TEST(Quaternion, AngleAxisRoundTripAndInverse) {
    Quaternion q = Quaternion::AngleAxis(123, Vector3(1, 2, -1));
    float angle;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 123, 1e-3f);
    ExpectNear(axis, Vector3(1, 2, -1).normalized());
    ExpectSameRotation(Quaternion::Inverse(q) * q, Quaternion::identity(), 1e-3f);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(4, 5, 6)), {4, 5, 6}, 1e-4f);
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    // A zero turn leaves the axis open, but callers still get one of unit length.
    EXPECT_NEAR(axis.magnitude(), 1, 1e-6f);
    // Small angles stay accurate (an acos of the dot product would read 0 here).
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(0.05f, Vector3::up())), 0.05f,
                1e-3f);
}

}  // namespace
}  // namespace sky
