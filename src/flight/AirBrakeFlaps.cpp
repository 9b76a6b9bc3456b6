/*
 * Each frame copies the controller's AirBrakes flag onto the panels, calling SetActive just where
 * a panel's state differs; without a controller the panels are switched off.
 */
#include "flight/AirBrakeFlaps.h"

#include "engine/scene/GameObject.h"
#include "flight/AeroplaneController.h"

namespace sky {

void AirBrakeFlaps::Describe(TypeInfo<AirBrakeFlaps>& t) {
    t.field("Flaps", &AirBrakeFlaps::Flaps);
}

void AirBrakeFlaps::Awake() {
    plane_ = GetComponent<AeroplaneController>();
}

void AirBrakeFlaps::Update() {
    const bool on = plane_ && plane_->AirBrakes;
    for (GameObject* f : Flaps)
        if (f && f->activeSelf() != on) f->SetActive(on);
}

SKY_COMPONENT(AirBrakeFlaps)

}  // namespace sky
