#pragma once
// Scalar maths used all over the game. Single precision, angles in degrees
// unless a name says radians. Every function is safe on any input: NaN and
// out-of-range values give a defined result, never a trap.
#include <algorithm>
#include <cmath>
#include <limits>

namespace sky {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float. Good for "strictly greater than zero"
    // checks; compare computed values with Approximately instead.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float Clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static constexpr int Clamp(int value, int min, int max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    // Limits to [0, 1]; NaN becomes 0.
    static constexpr float Clamp01(float value) {
        if (!(value > 0.0f)) return 0.0f;
        if (value > 1.0f) return 1.0f;
        return value;
    }

    // t is clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value sits between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        if (a == b) return 0.0f;
        return Clamp01((value - a) / (b - a));
    }

    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }  // Sign(0) = +1
    static float Abs(float f) { return std::fabs(f); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Halves round to the even neighbour (2.5 -> 2, 3.5 -> 4), so repeated
    // rounding of displayed values does not drift upwards.
    static float Round(float f) { return std::nearbyint(f); }

    // Float to int conversions saturate at the int range; NaN gives 0.
    static int ToInt(float f) {  // truncates toward zero
        if (std::isnan(f)) return 0;
        if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (f < -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(f);
    }
    static int FloorToInt(float f) { return ToInt(std::floor(f)); }
    static int CeilToInt(float f) { return ToInt(std::ceil(f)); }
    static int RoundToInt(float f) { return ToInt(Round(f)); }

    static bool IsFinite(float f) { return std::isfinite(f); }

    // Equal within a relative tolerance of about 1e-6 (absolute near zero).
    static bool Approximately(float a, float b) {
        float scale = Max(Abs(a), Abs(b));
        return Abs(b - a) < Max(1e-6f * scale, 8.0f * std::numeric_limits<float>::min());
    }

    // t wrapped into [0, length).
    static float Repeat(float t, float length) {
        if (!(length > 0.0f)) return 0.0f;
        float r = t - std::floor(t / length) * length;
        return Clamp(r, 0.0f, length);
    }
    // t bounced back and forth within [0, length].
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Hermite interpolation between from and to, t clamped to [0, 1].
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = t * t * (3.0f - 2.0f * t);
        return from + (to - from) * t;
    }

    // Shortest signed difference from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    // Like Lerp, but along the shorter arc between the two angles.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    // Steps current toward target by at most maxDelta (a negative maxDelta moves away).
    static float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }

    // Critically damped approach of current toward target. smoothTime is
    // roughly the time to get there (seconds, at least 1e-4); velocity is the
    // caller's state between frames. Speed is unlimited and the result never
    // passes the target. deltaTime <= 0 leaves everything unchanged.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
        if (!(deltaTime > 0.0f)) return current;
        smoothTime = Max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        // A cheap, accurate stand-in for exp(-x) over the range frame steps use.
        float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        float temp = (velocity + omega * change) * deltaTime;
        velocity = (velocity - omega * temp) * decay;
        float output = target + (change + temp) * decay;
        // Reaching the target ends the approach: landing on it exactly with
        // speed left over would carry it past on the next frame.
        float before = target - current, after = target - output;
        bool arrived = before > 0.0f ? after <= 0.0f : (before < 0.0f ? after >= 0.0f : true);
        if (arrived) {
            output = target;
            velocity = 0.0f;
        }
        return output;
    }
    // SmoothDamp along the shorter arc. The result is not wrapped to [0, 360).
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float deltaTime) {
        target = current + DeltaAngle(current, target);
        return SmoothDamp(current, target, velocity, smoothTime, deltaTime);
    }
};

}  // namespace sky
