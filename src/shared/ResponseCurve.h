#pragma once
// An authored mapping from one float to another: aerofoil coefficients
// against angle of attack, thrust against airspeed, control response.
// Keys are per-aircraft data; Evaluate runs many times a physics step, so it
// never allocates and finds its segment by binary search.
#include <initializer_list>
#include <vector>

namespace sky {

// Tangents are slopes (value per unit of time) on each side of the key. An
// infinite tangent turns its segment into a step that holds the left value.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class ResponseCurve {
public:
    // Kept sorted by time. Code that edits keys directly must keep that order
    // (or call SortKeys afterwards).
    std::vector<Keyframe> keys;

    ResponseCurve() = default;
    ResponseCurve(std::initializer_list<Keyframe> k);
    explicit ResponseCurve(std::vector<Keyframe> k);

    // Cubic Hermite between the keys either side of t, using the left key's
    // outTangent and the right key's inTangent. Before the first key and after
    // the last one the end values hold. An empty curve gives 0; NaN t gives
    // the first value.
    float Evaluate(float t) const;

    // Inserts a key in time order and returns its index. A key at a time that
    // already has one replaces it; a NaN time adds nothing and returns -1.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    // Restores time order (keeping the order of keys that share a time) and
    // drops keys whose time is NaN.
    void SortKeys();
    int length() const { return int(keys.size()); }

    // v over [t0, t1].
    static ResponseCurve Constant(float t0, float t1, float value);
    // A straight line from (t0, v0) to (t1, v1).
    static ResponseCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with flat ends: an S-shaped blend.
    static ResponseCurve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace sky
