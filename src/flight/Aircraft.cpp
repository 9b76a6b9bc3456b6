#include "flight/Aircraft.h"

#include "engine/log/Log.h"
#include "flight/AircraftCamera.h"

namespace sky {

Aircraft* Aircraft::myScript = nullptr;

void Aircraft::Start() {
    // Parts added to the hierarchy later are not picked up, by design.
    AircraftCameras = gameObject()->GetComponentsInChildren<AircraftCamera>();
    // Attachment and engine lists are gathered here too once those parts exist.
    if (AircraftEnabledAtStart) {
        AircraftEnabled = true;
        EnableControl(true);
    }
}

void Aircraft::Update() {
    if (!AircraftEnabled) return;
    if (ChangeCameraController.GetButtonPressed()) ChangeCamera();
}

void Aircraft::EnableControl(bool enable) {
    // Attachments' Controllable follows `enable` here once the wing parts exist.
    CurrentCameraIndex = 0;
    for (AircraftCamera* c : AircraftCameras)
        if (c) c->SetCameraActive(false);
    if (enable && !AircraftCameras.empty() && AircraftCameras[0]) AircraftCameras[0]->SetCameraActive(true);
}

void Aircraft::AirCraftEnable() {
    AircraftEnabled = true;
    EnableControl(true);
}

void Aircraft::ChangeCamera() {
    const int count = static_cast<int>(AircraftCameras.size());
    if (count == 0) {
        Log::error("Aircraft '" + gameObject()->name() + "': no cameras to change to");
        return;
    }
    const int old = CurrentCameraIndex;
    // An index set out of range from outside restarts the cycle rather than reading past the list.
    CurrentCameraIndex = (old + 1 >= count || old + 1 < 0) ? 0 : old + 1;
    if (old >= 0 && old < count && AircraftCameras[old]) AircraftCameras[old]->SetCameraActive(false);
    if (AircraftCamera* next = AircraftCameras[CurrentCameraIndex]) next->SetCameraActive(true);
}

void Aircraft::Describe(TypeInfo<Aircraft>& t) {
    t.field("AircraftEnabledAtStart", &Aircraft::AircraftEnabledAtStart)
        .field("ChangeCameraController", &Aircraft::ChangeCameraController)
        .field("AircraftEnabled", &Aircraft::AircraftEnabled)
        .field("CurrentCameraIndex", &Aircraft::CurrentCameraIndex)
        .field("AircraftCameras", &Aircraft::AircraftCameras)
        .operation("EnableControl", &Aircraft::EnableControl)
        .operation("AirCraftEnable", &Aircraft::AirCraftEnable)
        .operation("ChangeCamera", &Aircraft::ChangeCamera)
        .instance(&Aircraft::myScript);
}

SKY_COMPONENT(Aircraft)

}  // namespace sky
