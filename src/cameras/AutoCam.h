#pragma once
// The gameplay camera rig: a root object that this component moves and
// turns, a pivot child, and the camera under the pivot. The root glides to
// the aeroplane's camera point and turns towards its heading and roll; when
// the aeroplane spins faster than m_SpinTurnLimit the rig stops turning with
// it, so a fast roll or flat spin does not whip the view round. Nothing
// moves until the level's task has been assigned (CanFollow).
#include <vector>

#include "cameras/TargetFollower.h"
#include "shared/Vector3.h"

namespace sky {

class AutoCam : public TargetFollower {
public:
    static AutoCam* myScript;
    static int comingCount;
    // Set by the level controller once the task is assigned; never cleared,
    // so later levels of the same run follow from their first step.
    static bool CanFollow;

    float m_MoveSpeed = 3;                 // position follow rate, per second
    float m_TurnSpeed = 1;                 // rotation follow rate, per second
    float m_RollSpeed = 0.2f;              // how fast the rig's up follows the target's up
    bool m_FollowVelocity = false;         // aim along the velocity instead of the nose
    bool m_FollowTilt = true;              // follow pitch as well as heading
    float m_SpinTurnLimit = 90;            // degrees per second of heading change that stops turning
    float m_TargetVelocityLowerLimit = 4;  // m/s below which velocity mode keeps the nose
    float m_SmoothTurnTime = 0.2f;         // seconds, turn amount smoothing in velocity mode
    float m_LastFlatAngle = 0;             // target heading at the previous step, degrees
    float m_CurrentTurnAmount = 0;         // [0, 1] scale on the turn rate
    float m_TurnSpeedVelocityChange = 0;   // smoothing state of the turn amount
    Vector3 m_RollUp = Vector3::up();      // the rig's current up reference
    std::vector<GameObject*> BusPos;       // boarding-bus follow point per level
    GameObject* MyCam = nullptr;           // the point the rig moves to, chosen every step

    void Awake() override;

    // Targets the boarding-bus point of the level being played ("playingLevel").
    void FindAndTargetPlayerChild();

    // The camera under the rig and its parent, recorded at creation (may be null).
    Transform* cam() const { return cam_; }
    Transform* pivot() const { return pivot_; }

    static void Describe(TypeInfo<AutoCam>& t);

protected:
    void FollowTarget(float dt) override;

private:
    GameObject* cameraPointOf(GameObject* target);

    Transform* cam_ = nullptr;
    Transform* pivot_ = nullptr;
};

}  // namespace sky
