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

    float s = (t - k0.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit time; the unit segment needs them per unit s.
    return h00 * k0.value + h10 * k0.outTangent * span + h01 * k1.value + h11 * k1.inTangent * span;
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
