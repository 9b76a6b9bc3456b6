#include "shared/ResponseCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sky {

namespace {

bool earlier(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

}  // namespace

ResponseCurve::ResponseCurve(std::initializer_list<Keyframe> k) : keys(k) {
    SortKeys();
}

ResponseCurve::ResponseCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    SortKeys();
}

void ResponseCurve::SortKeys() {
    // A key with a NaN time has no place on the axis (and would break the sort).
    std::erase_if(keys, [](const Keyframe& k) { return std::isnan(k.time); });
    std::stable_sort(keys.begin(), keys.end(), earlier);
}

float ResponseCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    const Keyframe& first = keys.front();
    const Keyframe& last = keys.back();
    if (!(t > first.time)) return first.value;
    if (t >= last.time) return last.value;

    // First key later than t; the one before it is at or before t. Keys that
    // share a time make a jump: the segment between them is never chosen.
    auto right = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);

    float span = k1.time - k0.time;
    if (!(span > 0.0f)) return k0.value;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    const float s = (t - k0.time) / span;
    // Tangents are slopes per unit time; the unit segment needs them per unit s.
    const float m0 = k0.outTangent * span, m1 = k1.inTangent * span;
    const float d = k1.value - k0.value;
    // The Hermite basis gathered into one cubic in s, evaluated by Horner's rule.
    const float c2 = 3.0f * d - 2.0f * m0 - m1;
    const float c3 = m0 + m1 - 2.0f * d;
    return k0.value + s * (m0 + s * (c2 + s * c3));
}

int ResponseCurve::AddKey(Keyframe key) {
    if (std::isnan(key.time)) return -1;
    auto at = std::lower_bound(keys.begin(), keys.end(), key, earlier);
    if (at != keys.end() && at->time == key.time) {
        *at = key;
    } else {
        at = keys.insert(at, key);
    }
    return int(at - keys.begin());
}

ResponseCurve ResponseCurve::Constant(float t0, float t1, float value) {
    return ResponseCurve{{t0, value, 0, 0}, {t1, value, 0, 0}};
}

ResponseCurve ResponseCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return ResponseCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

ResponseCurve ResponseCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return ResponseCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

}  // namespace sky
