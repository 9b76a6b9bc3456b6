/*
 * Forwards screen-button events to the virtual input called Name. It holds no pressed state of its
 * own, so handlers with the same Name drive the same input, and each event must be wired to its
 * operation.
 */
#include "controls/ButtonHandler.h"

#include "controls/CrossPlatformInputManager.h"

namespace sky {

ButtonHandler* ButtonHandler::myScript = nullptr;

// A repeated press before the release changes nothing, because the virtual button ignores it while
// held.
void ButtonHandler::SetDownState() {
    CrossPlatformInputManager::SetButtonDown(Name);
}
void ButtonHandler::SetUpState() {
    CrossPlatformInputManager::SetButtonUp(Name);
}
void ButtonHandler::SetAxisPositiveState() {
    CrossPlatformInputManager::SetAxisPositive(Name);
}
// Nothing in this class recentres the axis by itself, so the release event has to be wired here.
void ButtonHandler::SetAxisNeutralState() {
    CrossPlatformInputManager::SetAxisZero(Name);
}
void ButtonHandler::SetAxisNegativeState() {
    CrossPlatformInputManager::SetAxisNegative(Name);
}

void ButtonHandler::Describe(TypeInfo<ButtonHandler>& t) {
    t.field("Name", &ButtonHandler::Name)
        .operation("SetDownState", &ButtonHandler::SetDownState)
        .operation("SetUpState", &ButtonHandler::SetUpState)
        .operation("SetAxisPositiveState", &ButtonHandler::SetAxisPositiveState)
        .operation("SetAxisNeutralState", &ButtonHandler::SetAxisNeutralState)
        .operation("SetAxisNegativeState", &ButtonHandler::SetAxisNegativeState)
        .instance(&ButtonHandler::myScript)
        .validate([](const ButtonHandler& b) -> std::string {
            return b.Name.empty() ? "Name must name a virtual button or axis" : std::string();
        });
}

SKY_COMPONENT(ButtonHandler)

}  // namespace sky
