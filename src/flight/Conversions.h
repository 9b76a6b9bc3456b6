#pragma once
// Units of the wing-element read-outs: the model works in metres and metres
// per second, the cockpit speaks knots and feet.
namespace sky {

struct Conversions {
    static constexpr float MetersPerSecondToKnots = 1.94f;
    static constexpr float MetersToFeet = 3.28f;
};

}  // namespace sky
