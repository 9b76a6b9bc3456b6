/*
 * Checks how 4x4 matrices are built, multiplied, inverted and applied to points, with expected
 * values worked out apart from the matrix code. Placements made from position, rotation and scale
 * are compared with the same steps done by quaternion and vector, then undone through the inverse.
 * The projection and view tests send known points through a matrix and look at where they land.
 * Each test builds its own matrices, so no state passes between them.
 */
#include "shared/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sky {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// a * b must be the identity to within float rounding of the products summed
// for each element (large translations over small scales are legitimately coarse).
void ExpectProductIsIdentity(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 product = a * b;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Summing absolute products measures how much cancels: terms of 1000 and -1000 add up
            // to 0, yet their magnitude of 2000 allows an error of about 0.0008.
            float magnitude = 0;
            for (int k = 0; k < 4; ++k) magnitude += std::fabs(a(row, k) * b(k, column));
            EXPECT_NEAR(product(row, column), row == column ? 1.0f : 0.0f, 1e-6f + 4e-7f * magnitude)
                << "row " << row << " column " << column;
        }
    }
}

struct Placement {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// A quaternion cannot hold a reflection, so the mirrored entry gets its negative determinant from
// the scale alone.
const Placement kPlacements[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {10, 20, 30}, {2, 3, 4}},
    {{-50, 7, 1000}, {-80, 190, 45}, {0.01f, 0.5f, 1}},
    {{3, -4, 5}, {0, 90, 0}, {-1, 1, 1}},  // mirrored
};

TEST(Matrix4x4, TrsPlacesPointsAndInverseUndoesIt) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {-2, 5, 0.5f}};
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(testing::Message() << p.position.x << " " << p.euler.x << " " << p.scale.x);
        Quaternion q = Quaternion::Euler(p.euler);
        Matrix4x4 m = Matrix4x4::TRS(p.position, q, p.scale);
        Matrix4x4 inv = m.inverse();
        ExpectProductIsIdentity(m, inv);
        ExpectProductIsIdentity(inv, m);
        for (Vector3 v : points) {
            Vector3 world = m.MultiplyPoint3x4(v);
            // Scale acts first, then rotation, then translation: in the second placement (1, 0, 0)
            // is stretched to (2, 0, 0), turned, and moved by (1, 2, 3).
            ExpectNear(world, p.position + q * Vector3::Scale(p.scale, v), 1e-3f);
            ExpectNear(m.MultiplyPoint(v), world, 1e-3f);
            ExpectNear(inv.MultiplyPoint(world), v, 1e-3f);
            ExpectNear(m.MultiplyVector(v), q * Vector3::Scale(p.scale, v), 1e-3f);
        }
        ExpectNear(m.GetPosition(), p.position);
    }
}

TEST(Matrix4x4, ColumnMajorLayout) {
    Matrix4x4 m = Matrix4x4::TRS({7, 8, 9}, Quaternion::identity(), Vector3::one());
    // An element sits at column * 4 + row, so the translation in column 3 fills indices 12 to 14.
    EXPECT_EQ(m.data()[12], 7.0f);
    EXPECT_EQ(m.data()[13], 8.0f);
    EXPECT_EQ(m.data()[14], 9.0f);
    EXPECT_EQ(m(0, 3), 7.0f);
    EXPECT_EQ(m.transpose()(3, 0), 7.0f);
    EXPECT_EQ(m.transpose().transpose(), m);
}

TEST(Matrix4x4, SingularInverseIsZero) {
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(flat.determinant(), 0.0f);
    // No inverse exists once y is flattened, and callers get a zero matrix rather than infinities.
    EXPECT_EQ(flat.inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4, PerspectiveMapsTheLeftHandedFrustumToGlClipSpace) {
    const float fov = 60, aspect = 2, zNear = 0.5f, zFar = 200;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // The field of view is vertical and is halved here: the tangent of 30 degrees is about 0.577,
    // so at depth 10 the corner is near (11.55, 5.77, 10).
    float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    ExpectNear(p.MultiplyPoint({0, 0, zNear}), {0, 0, -1});
    ExpectNear(p.MultiplyPoint({0, 0, zFar}), {0, 0, 1}, 1e-3f);
    // Top-right corner of the frustum at depth 10.
    Vector3 corner = p.MultiplyPoint({10 * halfHeight * aspect, 10 * halfHeight, 10});
    EXPECT_NEAR(corner.x, 1, 1e-5f);
    EXPECT_NEAR(corner.y, 1, 1e-5f);
    EXPECT_GT((p * Vector4(0, 0, 10, 1)).w, 0.0f);  // in front of the camera: positive w
    EXPECT_EQ(Matrix4x4::Perspective(60, 0, 1, 10), Matrix4x4::identity());
}

TEST(Matrix4x4, OrthoMapsTheBoxCorners) {
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 11);
    ExpectNear(o.MultiplyPoint({-4, -3, 1}), {-1, -1, -1});
    ExpectNear(o.MultiplyPoint({4, 3, 11}), {1, 1, 1});
    ExpectNear(o.MultiplyPoint({0, 0, 6}), {0, 0, 0});
}

TEST(Matrix4x4, LookAtViewPutsTheTargetStraightAhead) {
    Vector3 eye(5, 3, -10), target(-2, 0, 4);
    Matrix4x4 view = Matrix4x4::LookAtView(eye, target);
    ExpectNear(view.MultiplyPoint(eye), Vector3::zero());
    ExpectNear(view.MultiplyPoint(target), {0, 0, Vector3::Distance(eye, target)});
    // World up stays up on screen.
    EXPECT_GT(view.MultiplyVector(Vector3::up()).y, 0.0f);
    // Same thing as inverting the camera's placement.
    EXPECT_EQ(view, Matrix4x4::TRS(eye, Quaternion::LookRotation(target - eye), Vector3::one()).inverse());
}

}  // namespace
}  // namespace sky
