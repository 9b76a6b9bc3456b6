#pragma once
// A low-poly passenger's body. Every frame it poses its limbs from its
// animator: walking swings legs and arms and moves it towards BoardAt (in
// its parent's space) at Speed, turned the way it goes; on arrival it steps
// aboard (hides itself). Standing ("Idle", or nothing set) it stands still
// with a slight sway; sitting folds the legs. Only walking moves it.
#include "engine/scene/TypeInfo.h"
#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class Animator;

class PassengerFigure : public Component {
public:
    GameObject* LeftLeg = nullptr;  // pivots at the hip, swung about local x
    GameObject* RightLeg = nullptr;
    GameObject* LeftArm = nullptr;  // pivots at the shoulder
    GameObject* RightArm = nullptr;
    Vector3 BoardAt;       // the aeroplane's door, in the parent's space
    float Speed = 1.4f;    // metres per second
    float Stride = 0.85f;  // strides (a step of each foot) per second; 0.85 at 1.4 m/s for legs of 0.9 m

    void Start() override;
    void Update() override;

    // Whether it has reached the door and stepped aboard on its last walk.
    bool boarded() const { return boarded_; }
    void OnEnable() override { boarded_ = false; }

    static void Describe(TypeInfo<PassengerFigure>& t);

private:
    // The angle a limb was last turned to and the rotation that gave, so a
    // limb already there (a standing figure's legs) is not turned again.
    struct LimbAngle {
        float angle = 0;
        Quaternion rotation;
        bool set = false;
    };
    void pose(float legs, float arms, float knees);
    static void turn(GameObject* limb, LimbAngle& last, float angle);
    LimbAngle limbs_[4];
    Animator* animator_ = nullptr;
    float phase_ = 0;
    bool boarded_ = false;
};

}  // namespace sky
