#pragma once
// A 4x4 transform, column-major (m[column * 4 + row]) so data() can go
// straight to a GL uniform. Points are columns: p' = M * p.
//
// Camera conventions: view space is left-handed like the world (+x right,
// +y up, the camera looks along +z), so a view matrix is simply the inverse
// of the camera's placement, with no axis flip. Perspective and Ortho map
// that view space to OpenGL clip space: after the divide x, y, z are in
// [-1, 1], the near plane goes to z = -1, the far plane to +1, and clip w is
// +z of view space. Nothing is mirrored on the way, so a triangle's winding
// as seen by the camera is the winding the rasteriser sees.
#include "shared/Quaternion.h"
#include "shared/Vector3.h"
#include "shared/Vector4.h"

namespace sky {

struct Matrix4x4 {
    float m[16] = {0};  // all zero; use identity() for the neutral transform

    static Matrix4x4 identity();
    static Matrix4x4 zero() { return {}; }

    // Element at row, column (0..3 each, other indices are clamped).
    float& at(int row, int column) { return m[index(row, column)]; }
    float at(int row, int column) const { return m[index(row, column)]; }
    float operator()(int row, int column) const { return at(row, column); }
    float& operator()(int row, int column) { return at(row, column); }

    Vector4 GetColumn(int column) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int column, Vector4 v);
    void SetRow(int row, Vector4 v);
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 offset) { return TRS(offset, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }
    static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }

    // fovY in degrees, aspect = width / height, 0 < zNear < zFar (see the top of this file).
    static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);
    // Box [left, right] x [bottom, top] x [zNear, zFar] of view space to clip space.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // World-to-view matrix of a camera at eye looking at target, up as close to up as possible.
    static Matrix4x4 LookAtView(Vector3 eye, Vector3 target, Vector3 up = Vector3::up());

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    bool operator==(const Matrix4x4& o) const;  // every element within 1e-5
    bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // Full transform with the perspective divide (w of 0 is left undivided).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: ignores the bottom row, no divide. Faster; right for TRS matrices.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Direction: rotation and scale only, no translation.
    Vector3 MultiplyVector(Vector3 v) const;

    float determinant() const;
    // The inverse; the zero matrix if this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;

    const float* data() const { return m; }
    float* data() { return m; }

private:
    static int index(int row, int column) {
        row = row < 0 ? 0 : (row > 3 ? 3 : row);
        column = column < 0 ? 0 : (column > 3 ? 3 : column);
        return column * 4 + row;
    }
};

}  // namespace sky
