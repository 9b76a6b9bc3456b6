#pragma once
// A rotation. Rotations compose as in the usual maths: (a * b) * v rotates v
// by b first, then by a. Positive angles follow the left-hand rule: seen from
// the tip of the axis they turn clockwise, so AngleAxis(90, up) * forward = right.
//
// Euler angles (degrees) apply z, then x, then y: Euler(x, y, z) =
// AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward). So x is
// pitch (positive noses down), y is yaw (positive turns right), z is roll.
#include <bit>
#include <cmath>
#include <cstdint>

#include "shared/Mathf.h"
#include "shared/Vector3.h"

namespace sky {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    constexpr Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    constexpr Quaternion& operator*=(Quaternion b) { return *this = *this * b; }
    // Rotates v (assumes a unit quaternion).
    constexpr Vector3 operator*(Vector3 v) const {
        Vector3 u(x, y, z);
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // Same rotation within about 0.16 degrees; q and -q count as equal.
    bool operator==(Quaternion o) const { return std::fabs(Dot(*this, o)) > 0.999999f; }
    bool operator!=(Quaternion o) const { return !(*this == o); }

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Unit length; identity for a zero quaternion.
    Quaternion normalized() const;
    void Normalize() { *this = normalized(); }

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // Euler angles that give this rotation, each in [0, 360). Pitch is read
    // back within [0, 90] or [270, 360); at pitch +-90 (gimbal lock) roll is 0.
    Vector3 eulerAngles() const;

    // Rotation of angle degrees about axis (need not be unit; zero gives identity).
    static Quaternion AngleAxis(float angle, Vector3 axis);
    // angle in [0, 360]; axis is unit, (1, 0, 0) for the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    // Rotation whose forward (+z) axis points along forward and whose up (+y)
    // axis is as close to up as possible. Zero forward gives identity; forward
    // parallel to up gives the shortest turn from +z onto forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Shortest rotation taking direction from onto direction to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    static Quaternion Inverse(Quaternion q);
    // Angle between two rotations in degrees, [0, 180].
    static float Angle(Quaternion a, Quaternion b);

    // Spherical interpolation along the shorter arc; Slerp clamps t to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from toward to by at most maxDegreesDelta, never past to.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

// The rotation of a turn given in Euler angles that is mostly the same from
// one call to the next (a wheel's step each frame): worked out again only
// when an angle changes, to the bit, so it always equals Quaternion::Euler.
class EulerStep {
public:
    Quaternion of(Vector3 euler) {
        if (!kept_ || !sameBits(euler.x, angles_.x) || !sameBits(euler.y, angles_.y) ||
            !sameBits(euler.z, angles_.z)) {
            turn_ = Quaternion::Euler(euler);
            angles_ = euler;
            kept_ = true;
        }
        return turn_;
    }

private:
    static bool sameBits(float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    }
    Vector3 angles_;
    Quaternion turn_;
    bool kept_ = false;
};

}  // namespace sky
