/*
 * Every frame this decides whether the wing-element panel is on screen and, once the level reports
 * itself started, copies the throttle slider into Value_Throttle and the "Throttle" axis. The
 * panel choice is cached against the current aircraft, so the walk through its parts is not
 * repeated each frame. The button handlers run apart from that loop: they swap sprites, flip the
 * gear and brake flags kept here, and forward the action to flight parts by type name. Start must
 * run first, as it is what finds the level object Update asks.
 */
#include "controls/FS_Controls.h"

#include "controls/ControlPartners.h"
#include "engine/input/InputFeed.h"
#include "engine/log/Log.h"
#include "engine/scene/Partner.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace sky {

FS_Controls* FS_Controls::myScript = nullptr;

namespace {
// Prefers the button's target graphic when that is an Image, and otherwise takes the Image on the
// button's own object. A null button gives null, which setFace treats as nothing to do.
Image* faceOf(Button* b) {
    if (!b) return nullptr;
    if (auto* img = dynamic_cast<Image*>(b->targetGraphic)) return img;
    return b->GetComponent<Image>();
}
void setFace(Button* b, const std::string& sprite) {
    if (Image* img = faceOf(b)) img->sprite = sprite;
}
// Depth-first search that tests the object itself before its children, so a match near the root
// ends the walk early.
bool holdsPart(const GameObject* go, std::string_view type) {
    if (go->GetComponentByTypeName(type)) return true;
    for (const Transform* child : go->transform()->children())
        if (holdsPart(child->gameObject(), type)) return true;
    return false;
}
}  // namespace

void FS_Controls::Start() {
    level_ = Partner::find("LevelManager");
    choosePanel();
}

void FS_Controls::OnDestroy() {
    level_ = nullptr;
    lastAircraft_ = nullptr;
}

void FS_Controls::choosePanel() {
    // The flown aeroplane is the newest Aircraft (the level's copy of its template).
    const Component* aircraft = aircraft_.get();
    // The search for an engine part runs on the first call and when the aircraft pointer changes.
    // Activation or parts changed later on the same aircraft do not alter the cached answer.
    if (!chosen_ || aircraft != lastAircraft_) {
        chosen_ = true;
        lastAircraft_ = aircraft;
        wingElement_ = aircraft && aircraft->gameObject()->activeInHierarchy() &&
                       holdsPart(aircraft->gameObject(), "Engine");
    }
    if (Panel && Panel->activeSelf() != wingElement_) Panel->SetActive(wingElement_);
    // The cockpit is only ever hidden here; nothing in this method shows it again.
    if (wingElement_ && ArcadeCockpit && ArcadeCockpit->activeSelf()) ArcadeCockpit->SetActive(false);
}

void FS_Controls::Update() {
    choosePanel();
    bool started = false;
    // Both the successful lookup and the value itself must be true, so a failed read counts as not
    // started.
    if (level_ && Partner::getBool(level_, "Is_LevelStarted", started) && started) GetThrottleValue();
}

void FS_Controls::GetThrottleValue() {
    if (!Obj_Throttel) return;
    Value_Throttle = Obj_Throttel->value();
    // The cockpit's throttle lever follows the slider through this axis.
    InputFeed::setAxis("Throttle", Value_Throttle);
}

void FS_Controls::Set_Cam(int) {
    Partner::call("Aircraft", "ChangeCamera");
}

void FS_Controls::Call_LandGears() {
    // The gear stays down until the aircraft is clear of the ground.
    const float altitude = ControlPartners::floatField(Partner::find("Aircraft"), "AltitudeValue", 0.0f);
    // The cast drops the fraction: 10.9 becomes 10 and is refused, while 11.0 goes through. The
    // limit holds for both directions of the toggle.
    if (static_cast<int>(altitude) < 11) return;
    if (Is_LandGears) {
        setFace(Btn_Gear, Sprite_GearOff);
        Is_LandGears = false;
    } else {
        setFace(Btn_Gear, Sprite_GearOn);
        Is_LandGears = true;
    }
    Partner::call("LandingGear", "LandingGears");
}

// Changes only the face and the flag. The wheel brakes are not touched here; Toggle_Break adds
// that call.
void FS_Controls::Call_Break() {
    if (Is_Breaks) {
        setFace(Btn_Breaks, Sprite_BreaksOff);
        Log::info("Break Up");
        Is_Breaks = false;
    } else {
        setFace(Btn_Breaks, Sprite_BreaksOn);
        Log::info("Break Down");
        Is_Breaks = true;
    }
}

void FS_Controls::Remove_Break() {
    setFace(Btn_Breaks, Sprite_BreaksOff);
    Partner::call("WheelBrake", "Remove_Break");
    Log::info("Break Up");
}

void FS_Controls::Toggle_Break() {
    Call_Break();
    // Is_Breaks has already been flipped by Call_Break, so it names the new state: a tap from
    // false makes it true and sends Apply_Break.
    Partner::call("WheelBrake", Is_Breaks ? "Apply_Break" : "Remove_Break");
}

void FS_Controls::Describe(TypeInfo<FS_Controls>& t) {
    t.field("Obj_Throttel", &FS_Controls::Obj_Throttel)
        .field("Value_Throttle", &FS_Controls::Value_Throttle)
        .field("Btn_Gear", &FS_Controls::Btn_Gear)
        .field("Btn_Breaks", &FS_Controls::Btn_Breaks)
        .field("Sprite_GearOn", &FS_Controls::Sprite_GearOn)
        .field("Sprite_GearOff", &FS_Controls::Sprite_GearOff)
        .field("Sprite_BreaksOn", &FS_Controls::Sprite_BreaksOn)
        .field("Sprite_BreaksOff", &FS_Controls::Sprite_BreaksOff)
        .field("Is_Breaks", &FS_Controls::Is_Breaks)
        .field("Is_LandGears", &FS_Controls::Is_LandGears)
        .field("Is_EngineStartHeld", &FS_Controls::Is_EngineStartHeld)
        .field("Panel", &FS_Controls::Panel)
        .field("ArcadeCockpit", &FS_Controls::ArcadeCockpit)
        .operation("GetThrottleValue", &FS_Controls::GetThrottleValue)
        .operation("Set_Cam", &FS_Controls::Set_Cam)
        .operation("Call_LandGears", &FS_Controls::Call_LandGears)
        .operation("Call_Break", &FS_Controls::Call_Break)
        .operation("Remove_Break", &FS_Controls::Remove_Break)
        .operation("Toggle_Break", &FS_Controls::Toggle_Break)
        .operation("EngineStart_Down", &FS_Controls::EngineStart_Down)
        .operation("EngineStart_Up", &FS_Controls::EngineStart_Up)
        .instance(&FS_Controls::myScript);
}

SKY_COMPONENT(FS_Controls)

}  // namespace sky
