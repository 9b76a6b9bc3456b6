/*
 * Computes the easing curves and maps ease and loop types to and from their names. Evaluate
 * settles both ends itself and scales the result of progress() for the times in between;
 * progress() picks the formula, and many in-out curves are built from an in curve by inOut(). The
 * name lookups and AllTypes read constant tables built at compile time, so there is no state and
 * no set-up order.
 */
#include "shared/Ease.h"

#include <array>
#include <cmath>

#include "shared/Mathf.h"

namespace sky {

namespace {

constexpr float kPi = Mathf::PI;
constexpr float kBack = 1.70158f;  // about a 10% overshoot for the back family

struct NamedEase {
    EaseType type;
    std::string_view name;
};

// Holds one entry per EaseType in declaration order. AllTypes takes its order from here, so a new
// type needs its row at the matching place and a larger array size.
constexpr std::array<NamedEase, 33> kEases = {{
    {EaseType::linear, "linear"},
    {EaseType::spring, "spring"},
    {EaseType::punch, "punch"},
    {EaseType::easeInQuad, "easeInQuad"},
    {EaseType::easeOutQuad, "easeOutQuad"},
    {EaseType::easeInOutQuad, "easeInOutQuad"},
    {EaseType::easeInCubic, "easeInCubic"},
    {EaseType::easeOutCubic, "easeOutCubic"},
    {EaseType::easeInOutCubic, "easeInOutCubic"},
    {EaseType::easeInQuart, "easeInQuart"},
    {EaseType::easeOutQuart, "easeOutQuart"},
    {EaseType::easeInOutQuart, "easeInOutQuart"},
    {EaseType::easeInQuint, "easeInQuint"},
    {EaseType::easeOutQuint, "easeOutQuint"},
    {EaseType::easeInOutQuint, "easeInOutQuint"},
    {EaseType::easeInSine, "easeInSine"},
    {EaseType::easeOutSine, "easeOutSine"},
    {EaseType::easeInOutSine, "easeInOutSine"},
    {EaseType::easeInExpo, "easeInExpo"},
    {EaseType::easeOutExpo, "easeOutExpo"},
    {EaseType::easeInOutExpo, "easeInOutExpo"},
    {EaseType::easeInCirc, "easeInCirc"},
    {EaseType::easeOutCirc, "easeOutCirc"},
    {EaseType::easeInOutCirc, "easeInOutCirc"},
    {EaseType::easeInBounce, "easeInBounce"},
    {EaseType::easeOutBounce, "easeOutBounce"},
    {EaseType::easeInOutBounce, "easeInOutBounce"},
    {EaseType::easeInBack, "easeInBack"},
    {EaseType::easeOutBack, "easeOutBack"},
    {EaseType::easeInOutBack, "easeInOutBack"},
    {EaseType::easeInElastic, "easeInElastic"},
    {EaseType::easeOutElastic, "easeOutElastic"},
    {EaseType::easeInOutElastic, "easeInOutElastic"},
}};

constexpr std::array<EaseType, kEases.size()> allTypes() {
    std::array<EaseType, kEases.size()> out{};
    for (size_t i = 0; i < kEases.size(); ++i) out[i] = kEases[i].type;
    return out;
}
constexpr std::array<EaseType, kEases.size()> kAllTypes = allTypes();

// Indexed by the LoopType value, so the order must follow the enum.
constexpr std::array<std::string_view, 3> kLoopNames = {"none", "loop", "pingPong"};

// Folds only the letters A to Z, so the result does not depend on the locale.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Four arcs of the same parabola, each moved along and raised. They meet at height 1 where t is
// 1/2.75, 2/2.75 and 2.5/2.75, and the low points between are 0.75, 0.9375 and 0.984375. Changing
// one constant alone would put a jump in the curve.
float outBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// 2^(10 t) rescaled to run exactly from 0 to 1, so the curve has no step at either end.
float inExpo(float t) {
    // 2^10 - 1 is 1023, so t = 1 gives 1; t = 0.5 gives 31 / 1023, about 0.03.
    return (std::exp2(10.0f * t) - 1.0f) / 1023.0f;
}

// A sine wave whose size grows as 2^(10u) up to t = 1. The quarter-period shift s puts a crest
// there, so the curve ends at 1. At t = 0 a remainder of up to about 0.001 is left, which Evaluate
// hides by returning the start itself.
float inElastic(float t, float period) {
    float s = period / 4.0f;
    float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * kPi / period);
}

// The mirror image of inElastic: it equals 1 - inElastic(1 - t). At t = 0 the sine is -1, which
// cancels the added 1.
float outElastic(float t, float period) {
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

// Ease-in-out built from an ease-in curve: the in half, then the mirrored out half.
template <typename In>
float inOut(float t, In in) {
    // Each half runs the in curve at double speed and half height. With a square, t = 0.25 gives
    // 0.125 and t = 0.75 gives 0.875. The halves meet at 0.5 only if in(1) is 1.
    if (t < 0.5f) return 0.5f * in(2.0f * t);
    return 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

float powIn(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// Progress for 0 < t < 1; the ends are handled by the caller.
float progress(EaseType type, float t) {
    switch (type) {
        case EaseType::linear:
            return t;
        case EaseType::spring:
            // A cosine fading around the target. It first swings past near t = 0.3, reaching about
            // 1.2, and the factor (1 - t) brings it to exactly 1 at the end.
            return 1.0f - (1.0f - t) * std::exp(-4.0f * t) * std::cos(3.0f * kPi * t);
        case EaseType::punch: {
            float fade = 1.0f - t;
            // Three full sine periods under a squared fade; the first crest, near t = 1/12, is
            // about 0.84.
            return std::sin(6.0f * kPi * t) * fade * fade;
        }
        case EaseType::easeInQuad:
            return powIn(t, 2);
        case EaseType::easeOutQuad:
            // The out curves of the power family mirror the in curve as 1 - in(1 - t).
            return 1.0f - powIn(1.0f - t, 2);
        case EaseType::easeInOutQuad:
            return inOut(t, [](float u) { return powIn(u, 2); });
        case EaseType::easeInCubic:
            return powIn(t, 3);
        case EaseType::easeOutCubic:
            return 1.0f - powIn(1.0f - t, 3);
        case EaseType::easeInOutCubic:
            return inOut(t, [](float u) { return powIn(u, 3); });
        case EaseType::easeInQuart:
            return powIn(t, 4);
        case EaseType::easeOutQuart:
            return 1.0f - powIn(1.0f - t, 4);
        case EaseType::easeInOutQuart:
            return inOut(t, [](float u) { return powIn(u, 4); });
        case EaseType::easeInQuint:
            return powIn(t, 5);
        case EaseType::easeOutQuint:
            return 1.0f - powIn(1.0f - t, 5);
        case EaseType::easeInOutQuint:
            return inOut(t, [](float u) { return powIn(u, 5); });
        case EaseType::easeInSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case EaseType::easeOutSine:
            return std::sin(t * kPi * 0.5f);
        case EaseType::easeInOutSine:
            return 0.5f * (1.0f - std::cos(kPi * t));
        case EaseType::easeInExpo:
            return inExpo(t);
        case EaseType::easeOutExpo:
            return 1.0f - inExpo(1.0f - t);
        case EaseType::easeInOutExpo:
            return inOut(t, inExpo);
        case EaseType::easeInCirc:
            // Follows a quarter circle. t must not exceed 1, or the root would be of a negative
            // number.
            return 1.0f - std::sqrt(1.0f - t * t);
        case EaseType::easeOutCirc:
            return std::sqrt(1.0f - (1.0f - t) * (1.0f - t));
        case EaseType::easeInOutCirc:
            return inOut(t, [](float u) { return 1.0f - std::sqrt(1.0f - u * u); });
        case EaseType::easeInBounce:
            return 1.0f - outBounce(1.0f - t);
        case EaseType::easeOutBounce:
            return outBounce(t);
        case EaseType::easeInOutBounce:
            return inOut(t, [](float u) { return 1.0f - outBounce(1.0f - u); });
        case EaseType::easeInBack:
            // Negative until t passes kBack / (kBack + 1), about 0.63; the lowest point is about
            // -0.1, near t = 0.42.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case EaseType::easeOutBack: {
            float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case EaseType::easeInOutBack: {
            // inOut halves the curve's height, so the pull-back constant is raised to about 2.59.
            // The in curve then dips to about -0.2, which halves to the same 10% as the plain back
            // curves.
            constexpr float s = kBack * 1.525f;
            return inOut(t, [](float u) { return u * u * ((s + 1.0f) * u - s); });
        }
        case EaseType::easeInElastic:
            return inElastic(t, 0.3f);
        case EaseType::easeOutElastic:
            return outElastic(t, 0.3f);
        case EaseType::easeInOutElastic:
            // The longer period offsets part of the double speed at which inOut runs each half.
            return inOut(t, [](float u) { return u <= 0.0f ? 0.0f : inElastic(u, 0.45f); });
    }
    // Reached only by a value outside the enum, which then moves linearly.
    return t;
}

}  // namespace

float Ease::Progress(EaseType type, float t) {
    return Evaluate(type, 0.0f, 1.0f, t);
}

float Ease::Evaluate(EaseType type, float start, float end, float t) {
    // The ends are returned as given, not computed, so an animation lands
    // exactly on its target whatever rounding the curve has.
    if (!(t > 0.0f)) return start;
    // A punch is a shake that comes to rest where it began, so its end value is start.
    if (t >= 1.0f) return type == EaseType::punch ? start : end;
    // easeInQuad from 10 to 20 at t = 0.5 gives 10 + 10 * 0.25 = 12.5. Progress outside 0 to 1 is
    // not clamped, which lets back and elastic overshoot.
    return start + (end - start) * progress(type, t);
}

std::optional<EaseType> Ease::FromName(std::string_view name) {
    for (const NamedEase& e : kEases) {
        if (sameName(e.name, name)) return e.type;
    }
    return std::nullopt;
}

std::string_view Ease::Name(EaseType type) {
    for (const NamedEase& e : kEases) {
        if (e.type == type) return e.name;
    }
    // A value missing from the table gets the name of the curve that progress() falls back to.
    return "linear";
}

std::optional<LoopType> Ease::LoopFromName(std::string_view name) {
    for (size_t i = 0; i < kLoopNames.size(); ++i) {
        // The position in the name table is the enum value: "pingPong" is found at 2.
        if (sameName(kLoopNames[i], name)) return LoopType(i);
    }
    return std::nullopt;
}

std::string_view Ease::Name(LoopType type) {
    // A negative value becomes a very large size_t, so the one upper check covers both sides and
    // gives "none".
    size_t i = size_t(type);
    return i < kLoopNames.size() ? kLoopNames[i] : kLoopNames[0];
}

// The span points at a constant array that lives for the whole program, so callers may keep it.
std::span<const EaseType> Ease::AllTypes() {
    return kAllTypes;
}

}  // namespace sky
