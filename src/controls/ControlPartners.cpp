/*
 * Reaches the aeroplane, wheel brakes and training layer by type name, turning absent partners
 * into null, a fallback or false rather than an error.
 */
#include "controls/ControlPartners.h"

#include "engine/scene/Partner.h"
#include "engine/scene/PartnerSlot.h"

namespace sky {

namespace {
constexpr std::string_view kAeroplaneType = "AeroplaneController";
constexpr std::string_view kWheelBrakeType = "WheelBreakNew";
constexpr std::string_view kTrainingType = "HelpManager";
}  // namespace

Component* ControlPartners::aeroplane() {
    static PartnerSlot slot(kAeroplaneType);  // asked several times a frame
    return slot.get();
}

float ControlPartners::floatField(const Component* c, std::string_view field, float fallback) {
    float v = fallback;
    // The value counts only when the lookup reports success; whatever v holds after a failed one
    // is dropped.
    return Partner::getFloat(c, field, v) ? v : fallback;
}

bool ControlPartners::setWheelBrakes(bool on) {
    return Partner::call(kWheelBrakeType, on ? "Apply_Break" : "Remove_Break");
}

bool ControlPartners::dismissThrottleHint() { return Partner::call(kTrainingType, "Off_HelpThrottle"); }

}  // namespace sky
