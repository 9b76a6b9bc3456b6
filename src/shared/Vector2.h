/*
 * Plain value arithmetic on two floats: the operators and static helpers take their vectors by
 * copy and return a new one, while Normalize and the compound assignments overwrite the object
 * with the result of the value-returning form. Lengths and distances rest on sqrMagnitude, and
 * angles on Dot. Functions that divide by a length test it first, so zero vectors have defined
 * results.
 */
#pragma once
// A 2D point or direction (screen positions, touch deltas, stick axes).
#include <cmath>

#include "shared/Mathf.h"

namespace sky {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    // Index 0 is x, anything else is y.
    constexpr float operator[](int i) const { return i == 0 ? x : y; }
    // Returns a reference, so v[1] = 3 writes y.
    constexpr float& operator[](int i) { return i == 0 ? x : y; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit length, or zero for a (near) zero vector.
    Vector2 normalized() const {
        // (3, 4) has length 5 and gives (0.6, 0.8). A NaN length fails the comparison as well and
        // gives zero.
        float m = magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : zero();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }
    // Equal when closer than 1e-5: exact float equality is rarely what game code means.
    constexpr bool operator==(Vector2 o) const {
        float dx = x - o.x, dy = y - o.y;
        // Squared distance against the squared tolerance saves a root and keeps this constexpr.
        // Nearness does not chain: a == b and b == c can hold while a != c.
        return dx * dx + dy * dy < 1e-10f;
    }
    constexpr bool operator!=(Vector2 o) const { return !(*this == o); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        // t is free to leave [0, 1]: from (0, 0) to (2, 4), t = 1.5 gives (3, 6).
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        Vector2 d = target - current;
        float dist = d.magnitude();
        // Returning target itself avoids overshoot and rounding drift on arrival. The zero test
        // still matters for a negative maxDistanceDelta, where the first test fails and the
        // division below would be by zero.
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        // From (0, 0) towards (3, 4) with a step of 2, dist is 5 and the result is (1.2, 1.6).
        return current + d / dist * maxDistanceDelta;
    }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float sqr = v.sqrMagnitude();
        // The root is taken only when v is too long: (6, 8) with maxLength 5 compares 100 with 25
        // and becomes (3, 4).
        if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
        return v;
    }
    // Unsigned angle in degrees, [0, 180]; 0 if either vector is zero.
    static float Angle(Vector2 from, Vector2 to) {
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors just past 1, where acos would return
        // NaN.
        float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
        return std::acos(c) * Mathf::Rad2Deg;
    }
    // Signed angle in degrees, positive when to is counter-clockwise from from.
    static float SignedAngle(Vector2 from, Vector2 to) {
        // The z part of the 3D cross product: (1, 0) to (0, 1) gives 1, hence +90 degrees.
        float s = from.x * to.y - from.y * to.x;
        return Angle(from, to) * Mathf::Sign(s);
    }
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

}  // namespace sky
