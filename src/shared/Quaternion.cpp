#include "shared/Quaternion.h"

#include <cmath>

namespace sky {

namespace {

// Rotation matrix (row, column) of a unit quaternion, in double so angle
// read-back near the poles keeps its precision.
struct Rotation3 {
    double m[3][3];
};

Rotation3 toMatrix(Quaternion q) {
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0) {
        x /= n;
        y /= n;
        z /= n;
        w /= n;
    } else {
        w = 1;
    }
    Rotation3 r;
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y - z * w);
    r.m[0][2] = 2 * (x * z + y * w);
    r.m[1][0] = 2 * (x * y + z * w);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z - x * w);
    r.m[2][0] = 2 * (x * z - y * w);
    r.m[2][1] = 2 * (y * z + x * w);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

// Quaternion of an orthonormal basis given as its three columns.
Quaternion fromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    double m00 = right.x, m10 = right.y, m20 = right.z;
    double m01 = up.x, m11 = up.y, m21 = up.z;
    double m02 = forward.x, m12 = forward.y, m22 = forward.z;
    double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0) {
        double s = 0.5 / std::sqrt(trace + 1.0);
        w = 0.25 / s;
        x = (m21 - m12) * s;
        y = (m02 - m20) * s;
        z = (m10 - m01) * s;
    } else if (m00 > m11 && m00 > m22) {
        double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion(float(x), float(y), float(z), float(w)).normalized();
}

// Radians to degrees in [0, 360).
float wrapDegrees(double radians) {
    double deg = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
    if (deg < 0) deg += 360.0;
    deg += 0.0;  // no -0 in read-backs
    float f = float(deg);
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (!(n > 1e-20f) || !std::isfinite(n)) return identity();
    return {x / n, y / n, z / n, w / n};
}

namespace {
// sin and cos of a half angle. Most turns are about one axis, and libm gives
// exactly (h, 1) for h = +-0, so the other two axes need no call.
void halfSinCos(double h, double& s, double& c) {
    if (h == 0) {
        s = h;
        c = 1;
    } else {
        s = std::sin(h);
        c = std::cos(h);
    }
}
}  // namespace

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    double sx, cx, sy, cy, sz, cz;
    halfSinCos(double(ex) * (3.14159265358979323846 / 360.0), sx, cx);
    halfSinCos(double(ey) * (3.14159265358979323846 / 360.0), sy, cy);
    halfSinCos(double(ez) * (3.14159265358979323846 / 360.0), sz, cz);
    // qy * qx * qz, multiplied out.
    double w = cy * cx * cz + sy * sx * sz;
    double x = cy * sx * cz + sy * cx * sz;
    double y = sy * cx * cz - cy * sx * sz;
    double z = cy * cx * sz - sy * sx * cz;
    return {float(x), float(y), float(z), float(w)};
}

Vector3 Quaternion::eulerAngles() const {
    // R = Ry * Rx * Rz, so R[1][2] = -sin(pitch), R[0][2] / R[2][2] give yaw
    // and R[1][0] / R[1][1] give roll, each scaled by cos(pitch).
    Rotation3 r = toMatrix(*this);
    double cosPitch = std::hypot(r.m[1][0], r.m[1][1]);
    double pitch = std::atan2(-r.m[1][2], cosPitch);
    double yaw, roll;
    if (cosPitch > 1e-6) {
        yaw = std::atan2(r.m[0][2], r.m[2][2]);
        roll = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis.
        yaw = std::atan2(-r.m[2][0], r.m[0][0]);
        roll = 0;
    }
    return {wrapDegrees(pitch), wrapDegrees(yaw), wrapDegrees(roll)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    float len = axis.magnitude();
    if (!(len > 1e-12f)) return identity();
    double half = double(angle) * (3.14159265358979323846 / 360.0);
    float s = float(std::sin(half)) / len;
    return {axis.x * s, axis.y * s, axis.z * s, float(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = normalized();
    float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s < 1e-9f) {
        angle = 0;
        axis = Vector3::right();
        return;
    }
    angle = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
    axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up.normalized(), f);
    if (r.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward(), f);
    r.Normalize();
    Vector3 u = Vector3::Cross(f, r);
    return fromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vector3::Dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis square to from.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (!(n > 0.0f)) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // atan2 of the relative rotation keeps small angles accurate (acos does not).
    Quaternion r = Inverse(a.normalized()) * b.normalized();
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = a.normalized();
    b = b.normalized();
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        // Nearly the same rotation: the straight blend is as good and stays finite.
        Quaternion q(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t);
        return q.normalized();
    }
    float theta = std::acos(d);
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    Quaternion q(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
    return q.normalized();
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion q(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
    return q.normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace sky
