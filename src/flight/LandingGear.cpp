/*
 * Switches the undercarriage between down and up in a single call, LandingGears, which Update
 * makes when the button is pressed. Start prepares what that call uses: the list of wheels and, if
 * there is a clip, a sound source. GearDown is the state that the model, the drag and the wheels
 * all follow.
 */
#include "flight/LandingGear.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Transform.h"

namespace sky {

LandingGear* LandingGear::myScript = nullptr;

void LandingGear::Start() {
    myScript = this;
    // The wheels are collected once, so one added below this object later isn't switched.
    AircraftWheels = gameObject()->GetComponentsInChildren<WheelCollider>();
    if (ToggleLandingGearClip) {
        ToggleLandingGear = gameObject()->AddComponent<AudioSource>();
        ToggleLandingGear->setClip(ToggleLandingGearClip);
        ToggleLandingGear->volume = 1;
        ToggleLandingGear->playOnAwake = false;
        ToggleLandingGear->loop = false;
        ToggleLandingGear->dopplerLevel = 0;
    }
}

void LandingGear::Update() {
    if (LandingGearController.GetButtonPressed()) LandingGears();
}

void LandingGear::LandingGears() {
    // Without a clip no source was made, and the gear moves silently.
    if (ToggleLandingGear) ToggleLandingGear->Play();
    // The game has no keyframed gear animation: the holder of the gear's
    // model shows while the gear is down and hides while it is up, and the
    // cycle is finished at once.
    GearDown = !GearDown;
    // GearDown has already been flipped, so this and the steps below apply the new state. Start
    // applies none of them, so the model, drag and wheels keep their own settings until the first
    // toggle.
    if (ToggleLandingGearAnimationObject) ToggleLandingGearAnimationObject->SetActive(GearDown);
    // The body is looked up at each toggle; without one, only the drag change is skipped.
    if (auto* body = transform()->root()->gameObject()->GetComponent<Rigidbody>())
        body->setDrag(GearDown ? GearDownDrag : GearUpDrag);
    for (WheelCollider* w : AircraftWheels)
        if (w) w->setEnabled(GearDown);
    CycleFinished = true;
}

void LandingGear::Describe(TypeInfo<LandingGear>& t) {
    t.field("ToggleLandingGearClip", &LandingGear::ToggleLandingGearClip)
        .field("ToggleLandingGearAnimationObject", &LandingGear::ToggleLandingGearAnimationObject)
        .field("ToggleLandingGearAnimationName", &LandingGear::ToggleLandingGearAnimationName)
        .field("GearDownDrag", &LandingGear::GearDownDrag)
        .field("GearUpDrag", &LandingGear::GearUpDrag)
        .field("LandingGearController", &LandingGear::LandingGearController)
        .field("GearDown", &LandingGear::GearDown)
        .field("CycleFinished", &LandingGear::CycleFinished)
        .operation("LandingGears", &LandingGear::LandingGears);
}

SKY_COMPONENT(LandingGear)

}  // namespace sky
