#pragma once
// On the player aeroplane: a collision of its body with a crash surface
// above 15 m/s of forward speed is a crash. The model blows up, the game
// manager opens its continue offer, and either ContinuePlay puts the
// aeroplane back at the save point or the camera lift (OrbitCamY, then
// SetOrbitCam) rises over the wreck and reports the defeat.
//
// Wheel contacts raise no collision events, so landings never reach here.
//
// The lift ends every failed run, crashed or timed out; DefeatReason says
// which one it reports. A crash sets "Crashed"; the countdown sets "TimeOut"
// when it raises the time-out offer (TimerScript), and OrbitCamYTimeOut()
// sets it too, for a caller that ends a time-out run itself.
#include <string>
#include <string_view>

#include "engine/scene/TypeInfo.h"
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class GroundCheck : public Component {
public:
    static GroundCheck* myScript;

    GameObject* Model = nullptr;       // the visual model; its parent is hidden on a crash
    GameObject* ModelBlast = nullptr;  // the explosion, inactive until a crash
    bool Is_OnlyOnce = false;          // crashed: blocks a second crash until ContinuePlay
    std::string DefeatReason = "Crashed";

    static constexpr float kCrashSpeed = 15.0f;  // m/s of forward speed; exactly this is no crash
    static constexpr float kLiftHeight = 50.0f;  // orbit view's height offset at the end of the lift

    // Surfaces a fast hit counts as a crash on (runway tags included).
    static bool isCrashTag(std::string_view tag);

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Crash test for a hit on a surface tagged `tag`; true when it crashed.
    bool hit(const std::string& tag);

    void ContinuePlay();
    void OrbitCamY();
    void OrbitCamYTimeOut();
    void SetOrbitCamY(float value);
    void SetOrbitCam();

    static void Describe(TypeInfo<GroundCheck>& t);

private:
    float forwardSpeed() const;

    // Where the blast sits under its parent, so a continued run puts it back.
    Vector3 blastLocalPosition_;
    Quaternion blastLocalRotation_;
    Vector3 blastLocalScale_{1, 1, 1};
    // The defeat is reported once per lift (its end and a scheduled
    // SetOrbitCam may both arrive).
    bool defeatReported_ = false;
};

}  // namespace sky
