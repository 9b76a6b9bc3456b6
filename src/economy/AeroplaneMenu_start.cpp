/*
 * Runs the intro from two timers set in Start, which call PlayTakeOff and Depart by name. Depart
 * enables the aeroplane's follower, moves the camera holder over to its own path and sets LookNow,
 * the flag that lets Update turn the holder towards the aeroplane each frame.
 */
#include "economy/AeroplaneMenu_start.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Partner.h"
#include "engine/scene3d/WaypointFollower.h"

namespace sky {

void AeroplaneMenu_start::Describe(TypeInfo<AeroplaneMenu_start>& t) {
    t.field("AeroplaneTweenObj", &AeroplaneMenu_start::AeroplaneTweenObj)
        .field("CamHomove", &AeroplaneMenu_start::CamHomove)
        .field("parentObj", &AeroplaneMenu_start::parentObj)
        .field("LookNow", &AeroplaneMenu_start::LookNow)
        .operation("PlayTakeOff", &AeroplaneMenu_start::PlayTakeOff)
        .operation("Depart", &AeroplaneMenu_start::Depart);
}

void AeroplaneMenu_start::Start() {
    // Both strings match operation names registered in Describe; rename them together.
    Invoke("PlayTakeOff", kTakeOffSoundAt);
    Invoke("Depart", kDepartAt);
}

void AeroplaneMenu_start::PlayTakeOff() {
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_TakeOff"));
}

void AeroplaneMenu_start::Depart() {
    Partner::call("SoundsManager", "PlaySoundLoop", std::string("Sound_InFlight"));
    if (AeroplaneTweenObj) AeroplaneTweenObj->setEnabled(true);
    if (parentObj) {
        // Detached first, so the holder leaves its stand even when no CamHomove is set.
        parentObj->transform()->SetParent(nullptr, true);
        if (CamHomove) {
            parentObj->transform()->SetParent(CamHomove->transform(), true);
            CamHomove->gameObject()->SetActive(true);
        }
    }
    LookNow = true;
}

void AeroplaneMenu_start::Update() {
    if (LookNow && parentObj && AeroplaneTweenObj)
        parentObj->transform()->LookAt(*AeroplaneTweenObj->transform());
}

SKY_COMPONENT(AeroplaneMenu_start)

}  // namespace sky
