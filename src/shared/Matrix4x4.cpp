/*
 * Builds 4x4 transforms for object placement and cameras, combines them, applies them to points
 * and directions, and inverts them. The builders start from an all-zero matrix and fill in what
 * they need, and the view matrix is built on top of the rotation builder. Code that works by row
 * and column goes through at(), while the vector products read m directly and so depend on the
 * column-major layout. The determinant and the inverse share one set of 2x2 minors. Bad input
 * yields a fallback matrix, identity or zero, rather than an error.
 */
#include "shared/Matrix4x4.h"

#include <cmath>

namespace sky {

Matrix4x4 Matrix4x4::identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Vector4 Matrix4x4::GetColumn(int column) const {
    return {at(0, column), at(1, column), at(2, column), at(3, column)};
}

Vector4 Matrix4x4::GetRow(int row) const {
    return {at(row, 0), at(row, 1), at(row, 2), at(row, 3)};
}

void Matrix4x4::SetColumn(int column, Vector4 v) {
    for (int row = 0; row < 4; ++row) at(row, column) = v[row];
}

void Matrix4x4::SetRow(int row, Vector4 v) {
    for (int column = 0; column < 4; ++column) at(row, column) = v[column];
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // Rotating a vector by a quaternion assumes unit length, so a drifted one would add its own
    // scale here; a zero quaternion becomes identity.
    Quaternion q = rotation.normalized();
    Vector3 right = q * Vector3::right() * scale.x;
    Vector3 up = q * Vector3::up() * scale.y;
    Vector3 forward = q * Vector3::forward() * scale.z;
    Matrix4x4 r;
    r.SetColumn(0, Vector4(right, 0));
    r.SetColumn(1, Vector4(up, 0));
    r.SetColumn(2, Vector4(forward, 0));
    r.SetColumn(3, Vector4(position, 1));
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float zNear, float zFar) {
    // A camera that cannot exist draws nothing sensible; fall back to identity.
    if (!(fovY > 0.0f && fovY < 180.0f) || !(aspect > 0.0f) || !(zNear > 0.0f) || !(zFar > zNear)) {
        // The conditions are negated comparisons so that NaN arguments land here too.
        return identity();
    }
    // At 90 degrees f is 1, so a point with y equal to z sits exactly on the top edge after the
    // divide.
    float f = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With zNear 1 and zFar 3 these two terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3
    // gives 3 / 3 = 1.
    r.at(2, 2) = (zFar + zNear) / (zFar - zNear);
    r.at(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    r.at(3, 2) = 1.0f;  // clip w = view z: the camera looks along +z
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    // Only empty extents are refused, as they would divide by zero; swapped bounds pass and flip
    // that axis.
    if (right == left || top == bottom || zFar == zNear) return identity();
    Matrix4x4 r;
    r.at(0, 0) = 2.0f / (right - left);
    r.at(1, 1) = 2.0f / (top - bottom);
    r.at(2, 2) = 2.0f / (zFar - zNear);
    // For left 0 and right 4 the scale is 0.5 and this offset -1, so x = 0 maps to -1 and x = 4 to
    // 1.
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
    r.at(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::LookAtView(Vector3 eye, Vector3 target, Vector3 up) {
    // If eye equals target, LookRotation returns identity and the view is a plain shift by -eye.
    Quaternion q = Quaternion::Inverse(Quaternion::LookRotation(target - eye, up));
    // Inverse of T(eye) * R(q): R(q)^-1 * T(-eye).
    Matrix4x4 r = Rotate(q);
    Vector3 t = q * -eye;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // The right operand acts first: (A * B) * v equals A * (B * v).
            for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, column);
            r.at(row, column) = sum;
        }
    }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that a NaN element makes the matrices unequal, even a matrix
        // compared with itself.
        if (!(std::fabs(m[i] - o.m[i]) <= 1e-5f)) return false;
    }
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // Under Perspective, w is 0 for points in the plane of the camera itself.
    if (r.w == 0.0f) return r.xyz();
    return r.xyz() / r.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // Acts as if w were 0. The result keeps the matrix's scale, so a unit input may not come out
    // unit.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

namespace {

// 2x2 minors of the top two rows (s) and the bottom two rows (c), shared by
// the determinant and the inverse. Worked in double: TRS chains of small
// scales lose too much in float.
struct Minors {
    // Index 0 to 5 stands for column pairs 01, 02, 03, 12, 13, 23 in both arrays, so s[i] and c[5
    // - i] cover complementary columns.
    double s[6], c[6];
};

Minors minors(const Matrix4x4& a) {
    auto e = [&](int r, int c) { return double(a(r, c)); };
    Minors n;
    n.s[0] = e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0);
    n.s[1] = e(0, 0) * e(1, 2) - e(0, 2) * e(1, 0);
    n.s[2] = e(0, 0) * e(1, 3) - e(0, 3) * e(1, 0);
    n.s[3] = e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1);
    n.s[4] = e(0, 1) * e(1, 3) - e(0, 3) * e(1, 1);
    n.s[5] = e(0, 2) * e(1, 3) - e(0, 3) * e(1, 2);
    n.c[5] = e(2, 2) * e(3, 3) - e(2, 3) * e(3, 2);
    n.c[4] = e(2, 1) * e(3, 3) - e(2, 3) * e(3, 1);
    n.c[3] = e(2, 1) * e(3, 2) - e(2, 2) * e(3, 1);
    n.c[2] = e(2, 0) * e(3, 3) - e(2, 3) * e(3, 0);
    n.c[1] = e(2, 0) * e(3, 2) - e(2, 2) * e(3, 0);
    n.c[0] = e(2, 0) * e(3, 1) - e(2, 1) * e(3, 0);
    return n;
}

double determinantOf(const Minors& n) {
    // Laplace expansion over the top two rows. For a diagonal of 2, 3, 4, 1 only s[0] * c[5] = 6 *
    // 4 = 24 remains.
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
           n.s[5] * n.c[0];
}

}  // namespace

float Matrix4x4::determinant() const {
    // Narrowing can turn a tiny determinant into 0 although inverse(), which tests the double,
    // still succeeds.
    return float(determinantOf(minors(*this)));
}

Matrix4x4 Matrix4x4::inverse() const {
    Minors n = minors(*this);
    double det = determinantOf(n);
    // The test is for exact zero, so a nearly singular matrix still gets an inverse, with very
    // large elements.
    if (det == 0.0 || !std::isfinite(det)) return zero();
    double k = 1.0 / det;
    auto e = [&](int r, int c) { return double(at(r, c)); };
    const double* s = n.s;
    const double* c = n.c;
    // The adjugate, already transposed: the first two columns take their minors from the bottom
    // rows, the last two from the top rows.
    double v[4][4] = {
        {e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3], -e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3],
         e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3], -e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3]},
        {-e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1], e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1],
         -e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1], e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1]},
        {e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0], -e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0],
         e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0], -e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0]},
        {-e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0], e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0],
         -e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0], e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0]},
    };
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) r.at(row, column) = float(v[row][column] * k);
    }
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) r.at(column, row) = at(row, column);
    }
    return r;
}

}  // namespace sky
