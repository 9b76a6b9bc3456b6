/*
 * Gathers the aircraft's parts once in Start, then runs a small per-frame loop in Update while
 * AircraftEnabled is set: camera switching first, read-outs second. The three part lists filled in
 * Start are the shared state that EnableControl, ChangeCamera and GetEngineRPM work from, so
 * before Start these find nothing to act on. The getters compute their values afresh from the
 * transform or rigid body at the call, and those that need a body return 0 without one.
 */
#include "flight/Aircraft.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Partner.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "flight/AircraftAttachment.h"
#include "flight/AircraftCamera.h"
#include "flight/Conversions.h"
#include "flight/Engine.h"

namespace sky {

Aircraft* Aircraft::myScript = nullptr;

namespace {
// Null when the object is absent or carries no Text; UpdateReadouts tests for that, so a screen
// may leave out some of the texts.
Text* textNamed(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<Text>() : nullptr;
}
std::string whole(float v) {
    // Truncation towards zero: -196.8 reads -196.
    return std::to_string(static_cast<int>(v));
}
}  // namespace

void Aircraft::Start() {
    // Parts added to the hierarchy later are not picked up, by design.
    AircraftAttachments = gameObject()->GetComponentsInChildren<AircraftAttachment>();
    AircraftCameras = gameObject()->GetComponentsInChildren<AircraftCamera>();
    AircraftEngines = gameObject()->GetComponentsInChildren<flight::Engine>();
    // This must follow the three searches above: EnableControl walks the attachment and camera
    // lists, and with empty lists it would switch nothing on.
    if (AircraftEnabledAtStart) {
        AircraftEnabled = true;
        EnableControl(true);
    }
    if (OverrideInertiaTensor)
        if (Rigidbody* rb = body()) rb->setInertiaTensor(InertiaTensor);
    // Clamped once here, so a value written after the first frame is not limited to [0, 1] by this
    // class.
    RollwiseDamping = std::clamp(RollwiseDamping, 0.0f, 1.0f);
    AirspeedText = textNamed("GUIAirspeed");
    AltitudeText = textNamed("GUIAltitude");
    RateOfClimbText = textNamed("GUIRateOfClimb");
}

void Aircraft::OnDestroy() {
    AircraftAttachments.clear();
    AircraftEngines.clear();
}

void Aircraft::Update() {
    if (!AircraftEnabled) return;
    if (ChangeCameraController.GetButtonPressed()) ChangeCamera();
    UpdateReadouts();
}

// All viewpoints go off before camera 0 comes on. SetCameraActive ignores a request that changes
// nothing, so this is what makes camera 0 run its enable hook again even if it was already active.
// AircraftEnabled is left alone, so the read-outs keep refreshing after control is switched off.
void Aircraft::EnableControl(bool enable) {
    for (AircraftAttachment* a : AircraftAttachments)
        if (a) a->SetControllable(enable);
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
    // With three cameras the index runs 0, 1, 2, 0. The old view is switched off before the next
    // one comes on, so with a single camera the same view is disabled and enabled again, which
    // restarts it.
    const int old = CurrentCameraIndex;
    // An index set out of range from outside restarts the cycle rather than reading past the list.
    CurrentCameraIndex = (old + 1 >= count || old + 1 < 0) ? 0 : old + 1;
    if (old >= 0 && old < count && AircraftCameras[old]) AircraftCameras[old]->SetCameraActive(false);
    if (AircraftCamera* next = AircraftCameras[CurrentCameraIndex]) next->SetCameraActive(true);
}

float Aircraft::GetEngineRPM(int index) const {
    // The empty check has to come first: with no engines the upper bound below would be -1, under
    // the lower bound, which std::clamp does not allow. Otherwise an index out of range takes the
    // nearest engine, so 5 of two engines reads engine 1.
    if (AircraftEngines.empty()) return 0;
    index = std::clamp(index, 0, static_cast<int>(AircraftEngines.size()) - 1);
    const flight::Engine* e = AircraftEngines[index];
    return e ? e->GetRPM() : 0.0f;
}

Rigidbody* Aircraft::body() const {
    return GetComponent<Rigidbody>();
}

float Aircraft::GetAirspeedKnots() const {
    const Rigidbody* rb = body();
    return rb ? rb->velocity().magnitude() * Conversions::MetersPerSecondToKnots : 0.0f;
}

// The level's start point stands on its ground at a positive height; a
// start point at or below zero is an airfield sunk into the terrain, and the
// altitude is then measured from it (plus the height of the aircraft's
// origin over its wheels).
float Aircraft::startPointHeight() const {
    // Looked up once and cached, even when the lookup fails; a start point that moves later goes
    // unnoticed. On failure startHeight_ keeps its initial 1, which is positive, so GetAltitude
    // measures from world height zero.
    if (startHeightKnown_) return startHeight_;
    startHeightKnown_ = true;
    const Component* level = Partner::find("LevelManager");
    if (!level) return startHeight_;
    if (GameObject* start = Partner::getObject(level, "StartPoint"))
        startHeight_ = start->transform()->localPosition().y;
    return startHeight_;
}

float Aircraft::GetAltitude() const {
    const float y = transform()->position().y;
    const float s = startPointHeight();
    // For a sunken field with s = -60 and y = -50 the height is -50 + 60 + 2.1 = 12.1 m, about
    // 39.7 ft.
    return s > 0 ? y * Conversions::MetersToFeet : (y - s + 2.1f) * Conversions::MetersToFeet;
}

float Aircraft::GetAltitudeThousandsFeet() const {
    // Measured from world height zero, without the start-point correction that GetAltitude
    // applies.
    return transform()->position().y * Conversions::MetersToFeet / 1000.0f;
}

float Aircraft::GetAltitudeHundredsFeet() const {
    return transform()->position().y * Conversions::MetersToFeet / 100.0f;
}

float Aircraft::GetRateOfClimbFPM() const {
    const Rigidbody* rb = body();
    // Metres per second to feet per minute: climbing at 5 m/s gives about 984, and a descent is
    // negative.
    return rb ? rb->velocity().y * Conversions::MetersToFeet * 60.0f : 0.0f;
}

float Aircraft::GetHeadingDegrees() const {
    return transform()->eulerAngles().y;
}

float Aircraft::GetBankDegrees() const {
    // Not signed: a roll of -10 degrees reads 350.
    return transform()->localEulerAngles().z;
}

void Aircraft::UpdateReadouts() {
    const float knots = GetAirspeedKnots();
    const float altitude = GetAltitude();
    if (AirspeedText) AirspeedText->text = "Airspeed:" + whole(knots) + "kts";
    if (AltitudeText) AltitudeText->text = "Altitude:" + whole(altitude) + "ft";
    if (RateOfClimbText) RateOfClimbText->text = "RateOfClimb:" + whole(GetRateOfClimbFPM()) + "fpm";
    // Truncated in the same way as the texts, so the numbers agree with the screen, and written
    // even when the texts are missing.
    AltitudeValue = static_cast<int>(altitude);
    KnotValue = static_cast<int>(knots);
}

void Aircraft::Describe(TypeInfo<Aircraft>& t) {
    t.field("AircraftEnabledAtStart", &Aircraft::AircraftEnabledAtStart)
        .field("OverrideInertiaTensor", &Aircraft::OverrideInertiaTensor)
        .field("InertiaTensor", &Aircraft::InertiaTensor)
        .field("RollwiseDamping", &Aircraft::RollwiseDamping)
        .field("ChangeCameraController", &Aircraft::ChangeCameraController)
        .field("AircraftEnabled", &Aircraft::AircraftEnabled)
        .field("CurrentCameraIndex", &Aircraft::CurrentCameraIndex)
        .field("AircraftAttachments", &Aircraft::AircraftAttachments)
        .field("AircraftCameras", &Aircraft::AircraftCameras)
        .field("AircraftEngines", &Aircraft::AircraftEngines)
        .field("AltitudeValue", &Aircraft::AltitudeValue)
        .field("KnotValue", &Aircraft::KnotValue)
        .field("MaxSpeed", &Aircraft::MaxSpeed)
        .operation("EnableControl", &Aircraft::EnableControl)
        .operation("AirCraftEnable", &Aircraft::AirCraftEnable)
        .operation("ChangeCamera", &Aircraft::ChangeCamera)
        .instance(&Aircraft::myScript);
}

SKY_COMPONENT(Aircraft)

}  // namespace sky
