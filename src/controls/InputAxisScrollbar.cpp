#include "controls/InputAxisScrollbar.h"

#include "controls/ControlPartners.h"
#include "controls/CrossPlatformInputManager.h"
#include "engine/ui/Scrollbar.h"

namespace sky {

void InputAxisScrollbar::Awake() {
    if (!axis.empty()) CrossPlatformInputManager::SetAxis(axis, 0.0f);
}

void InputAxisScrollbar::HandleInput(float value) {
    if (IsEngineDamaged || axis.empty()) return;
    // The bottom tenth of the travel winds the engine down; the rest winds it up.
    CrossPlatformInputManager::SetAxis(axis, value * 2.0f - 0.2f);
    // Halfway up, the training's throttle lesson has been learnt (when there is one).
    if (value >= 0.5f) ControlPartners::dismissThrottleHint();
}

Scrollbar* InputAxisScrollbar::scrollbar() const {
    return GetComponent<Scrollbar>();
}

void InputAxisScrollbar::Describe(TypeInfo<InputAxisScrollbar>& t) {
    t.field("axis", &InputAxisScrollbar::axis)
        .field("IsEngineDamaged", &InputAxisScrollbar::IsEngineDamaged)
        .operation("HandleInput", &InputAxisScrollbar::HandleInput)
        .validate([](const InputAxisScrollbar& c) -> std::string {
            return c.axis.empty() ? "axis must name the virtual axis the lever writes" : std::string();
        });
}

SKY_COMPONENT(InputAxisScrollbar)

}  // namespace sky
