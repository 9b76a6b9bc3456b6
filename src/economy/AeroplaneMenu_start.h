#pragma once
// The menu's backdrop intro: at 1 s the take-off sound, at 6 s the in-flight
// loop starts, the intro aeroplane sets off along its path, and the camera
// holder leaves its stand for the camera path, looking at the aeroplane from
// then on.
#include "engine/scene/TypeInfo.h"

namespace sky {

class WaypointFollower;

class AeroplaneMenu_start : public Component {
public:
    static constexpr float kTakeOffSoundAt = 1.0f;
    static constexpr float kDepartAt = 6.0f;

    WaypointFollower* AeroplaneTweenObj = nullptr;
    WaypointFollower* CamHomove = nullptr;
    GameObject* parentObj = nullptr;
    bool LookNow = false;

    void Start() override;
    void Update() override;
    void PlayTakeOff();
    void Depart();

    static void Describe(TypeInfo<AeroplaneMenu_start>& t);
};

}  // namespace sky
