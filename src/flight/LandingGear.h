#pragma once
// Retractable undercarriage of a wing-element aircraft. A toggle plays the
// gear sound, flips GearDown, sets the body's drag (gear down drags more)
// and switches every wheel below this object on (down) or off (up), so with
// the gear up the aircraft has no wheel contact at all. The cockpit panel's
// gear button calls LandingGears; LandingGearController's button does too.
#include <string>
#include <vector>

#include "controls/InputController.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class AudioSource;
class WheelCollider;

class LandingGear : public Component {
public:
    static LandingGear* myScript;  // set at the first frame

    AudioClipPtr ToggleLandingGearClip;
    GameObject* ToggleLandingGearAnimationObject = nullptr;  // the gear's model: shown while down
    std::string ToggleLandingGearAnimationName;  // kept for scene files; there is no animation player
    float GearDownDrag = 0.05f;
    float GearUpDrag = 0.04f;
    InputController LandingGearController;
    std::vector<WheelCollider*> AircraftWheels;  // found at the first frame
    AudioSource* ToggleLandingGear = nullptr;
    bool GearDown = true;
    bool CycleFinished = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override {
        if (myScript == this) myScript = nullptr;
    }

    void LandingGears();

    static void Describe(TypeInfo<LandingGear>& t);
};

}  // namespace sky
