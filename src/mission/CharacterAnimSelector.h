#pragma once
// A passenger's pose switches. The scene (or the boarding scene) sets the
// flags; ChangeState copies all of them onto the character's animator, and
// a set _changeState asks for that on the next frame.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Animator;
class MeshRenderer;

class CharacterAnimSelector : public Component {
public:
    bool run = false, walk = false, dead = false, idle = false, dancing = false, sitting = false,
         crouch = false, climbingRope = false, shoot = false, walkWithGun = false, psycoRun = false,
         slowRun = false, sitOnRoad = false, yelling = false, talkingOnPhone = false, girlTalking = false,
         tellingSecret = false, hanging = false, NormalWalk = false;
    bool _changeState = false;

    Animator* anim = nullptr;  // taken from the same object when it starts
    MeshRenderer* renderer = nullptr;

    void Start() override;
    void Update() override;

    void ChangeState();
    void SetAllStateFalse();

    static void Describe(TypeInfo<CharacterAnimSelector>& t);
};

}  // namespace sky
