#pragma once
// The easing curves of value animations, by their usual names.
#include <optional>
#include <span>
#include <string_view>

namespace sky {

enum class EaseType {
    linear,
    spring,
    punch,
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
};

// What an animation does when it reaches its end: stop, start over, or run back.
enum class LoopType { none, loop, pingPong };

class Ease {
public:
    // The value at progress t in [0, 1] (clamped; NaN counts as 0) of an
    // animation from start to end. Every type gives exactly start at t = 0 and
    // exactly end at t = 1, except punch.
    //   spring: overshoots by about a fifth of the distance, then settles.
    //   back, elastic, bounce: leave [start, end] on the way, as their names say.
    //   punch: a shake about start. (end - start) is the amplitude: three swings
    //     that fade to rest, the first reaching about 0.85 of it; exactly start
    //     at both t = 0 and t = 1.
    static float Evaluate(EaseType type, float start, float end, float t);
    // The same curve from 0 to 1.
    static float Progress(EaseType type, float t);

    // The names above ("linear", "spring", "punch", "easeOutBack", ...).
    // Matching ignores letter case; an unknown name gives nullopt.
    static std::optional<EaseType> FromName(std::string_view name);
    static std::string_view Name(EaseType type);

    // "none", "loop", "pingPong" (letter case ignored).
    static std::optional<LoopType> LoopFromName(std::string_view name);
    static std::string_view Name(LoopType type);

    // Every ease type, in declaration order.
    static std::span<const EaseType> AllTypes();
};

}  // namespace sky
