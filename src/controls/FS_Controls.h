#pragma once
// The screen panel of a wing-element aircraft: throttle slider, engine start
// button, landing-gear button, brake button and camera button. The engine
// reads Value_Throttle through myScript. While a wing-element aircraft is
// flown the panel shows and the arcade cockpit hides; with an arcade
// aeroplane the panel stays hidden.
//
// The flight parts are reached by component type name (the flight folder
// builds on this one): Aircraft ("AltitudeValue", "ChangeCamera"),
// LandingGear ("LandingGears"), WheelBrake ("Apply_Break", "Remove_Break").
#include <string>

#include "engine/scene/PartnerSlot.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class Button;
class Image;
class Slider;

class FS_Controls : public Component {
public:
    static FS_Controls* myScript;  // set at creation

    Slider* Obj_Throttel = nullptr;  // 0..1
    float Value_Throttle = 0;
    Button* Btn_Gear = nullptr;
    Button* Btn_Breaks = nullptr;
    std::string Sprite_GearOn, Sprite_GearOff, Sprite_BreaksOn, Sprite_BreaksOff;  // picture names
    bool Is_Breaks = false;                                                        // brake face state
    bool Is_LandGears = false;                                                     // gear face state
    // Held while the engine start button is held: the engine's start input
    // reads it (a reflected boolean).
    bool Is_EngineStartHeld = false;
    GameObject* Panel = nullptr;          // the widgets, shown with a wing-element aircraft
    GameObject* ArcadeCockpit = nullptr;  // the arcade aeroplane's cockpit, hidden meanwhile

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Also writes the value to the platform axis "Throttle", which the
    // cockpit's throttle lever reads.
    void GetThrottleValue();
    void Set_Cam(int value);  // the argument is not used
    void Call_LandGears();
    void Call_Break();
    void Remove_Break();
    // The brake button's tap: flips the face and sets or releases the wheel
    // brakes with it, so face and brakes always agree.
    void Toggle_Break();
    void EngineStart_Down() { Is_EngineStartHeld = true; }
    void EngineStart_Up() { Is_EngineStartHeld = false; }

    // Whether the aeroplane being flown is built from wings (has an engine part).
    bool flyingWingElementAircraft() const { return wingElement_; }

    static void Describe(TypeInfo<FS_Controls>& t);

private:
    void choosePanel();
    Component* level_ = nullptr;
    const Component* lastAircraft_ = nullptr;
    PartnerSlot aircraft_{"Aircraft"};  // looked at every frame
    bool wingElement_ = false;
    bool chosen_ = false;
};

}  // namespace sky
