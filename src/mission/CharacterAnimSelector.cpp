/*
 * Copies a set of public pose flags onto the boolean parameters of an Animator. One table pairs
 * flags with parameters, and both ChangeState and SetAllStateFalse walk it. Setting a flag does
 * nothing by itself: a caller either calls ChangeState or sets _changeState and lets the next
 * Update do it. To replace a pose, clear the flags, set the new one, then push the result.
 */
#include "mission/CharacterAnimSelector.h"

#include "engine/scene3d/Animator.h"
#include "engine/scene3d/MeshRenderer.h"

namespace sky {

namespace {

// Each flag and the animator parameter it drives.
struct Pose {
    // A pointer to member, so one constant table serves all instances; the flag is reached through
    // this->*.
    bool CharacterAnimSelector::*flag;
    const char* parameter;
};
// A new pose needs a row here besides its field and its entry in Describe; without the row its
// flag never reaches the animator and SetAllStateFalse does not clear it. The parameter may be
// spelled differently from the flag, as walkWithGun and "WithGun" are.
constexpr Pose kPoses[] = {
    {&CharacterAnimSelector::run, "Run"},
    {&CharacterAnimSelector::walk, "Walk"},
    {&CharacterAnimSelector::dead, "Dead"},
    {&CharacterAnimSelector::idle, "Idle"},
    {&CharacterAnimSelector::dancing, "Dancing"},
    {&CharacterAnimSelector::sitting, "Sitting"},
    {&CharacterAnimSelector::crouch, "Crouch"},
    {&CharacterAnimSelector::climbingRope, "ClimbingRope"},
    {&CharacterAnimSelector::shoot, "Shoot"},
    {&CharacterAnimSelector::walkWithGun, "WithGun"},
    {&CharacterAnimSelector::psycoRun, "PsycoRun"},
    {&CharacterAnimSelector::slowRun, "SlowRun"},
    {&CharacterAnimSelector::sitOnRoad, "SittingOnRoad"},
    {&CharacterAnimSelector::yelling, "Yelling"},
    {&CharacterAnimSelector::talkingOnPhone, "TalkingOnPhone"},
    {&CharacterAnimSelector::girlTalking, "GirlTalking"},
    {&CharacterAnimSelector::tellingSecret, "TellingSecret"},
    {&CharacterAnimSelector::hanging, "Hanging"},
    {&CharacterAnimSelector::NormalWalk, "NormalWalk"},
};

}  // namespace

void CharacterAnimSelector::Describe(TypeInfo<CharacterAnimSelector>& t) {
    t.field("run", &CharacterAnimSelector::run)
        .field("walk", &CharacterAnimSelector::walk)
        .field("dead", &CharacterAnimSelector::dead)
        .field("idle", &CharacterAnimSelector::idle)
        .field("dancing", &CharacterAnimSelector::dancing)
        .field("sitting", &CharacterAnimSelector::sitting)
        .field("crouch", &CharacterAnimSelector::crouch)
        .field("climbingRope", &CharacterAnimSelector::climbingRope)
        .field("shoot", &CharacterAnimSelector::shoot)
        .field("walkWithGun", &CharacterAnimSelector::walkWithGun)
        .field("psycoRun", &CharacterAnimSelector::psycoRun)
        .field("slowRun", &CharacterAnimSelector::slowRun)
        .field("sitOnRoad", &CharacterAnimSelector::sitOnRoad)
        .field("yelling", &CharacterAnimSelector::yelling)
        .field("talkingOnPhone", &CharacterAnimSelector::talkingOnPhone)
        .field("girlTalking", &CharacterAnimSelector::girlTalking)
        .field("tellingSecret", &CharacterAnimSelector::tellingSecret)
        .field("hanging", &CharacterAnimSelector::hanging)
        .field("NormalWalk", &CharacterAnimSelector::NormalWalk)
        .field("_changeState", &CharacterAnimSelector::_changeState)
        .operation("ChangeState", &CharacterAnimSelector::ChangeState)
        .operation("SetAllStateFalse", &CharacterAnimSelector::SetAllStateFalse);
}

void CharacterAnimSelector::Start() {
    anim = GetComponent<Animator>();
    renderer = GetComponent<MeshRenderer>();
}

void CharacterAnimSelector::Update() {
    if (!_changeState) return;
    ChangeState();
    // Cleared even when ChangeState found no animator, so a failed request is not repeated.
    _changeState = false;
}

void CharacterAnimSelector::ChangeState() {
    // Called before it has started (by the boarding scene on a passenger
    // shown that frame), it looks its animator up itself.
    if (!anim) anim = GetComponent<Animator>();
    if (!anim) return;
    // False flags are written too, which is what switches the former pose off. Nothing makes the
    // flags exclusive: with run and shoot both set, both parameters go true.
    for (const Pose& p : kPoses) anim->SetBool(p.parameter, this->*p.flag);
}

// Touches the flags alone: the animator keeps its former pose until ChangeState runs, and a
// pending _changeState stays pending.
void CharacterAnimSelector::SetAllStateFalse() {
    for (const Pose& p : kPoses) this->*p.flag = false;
}

SKY_COMPONENT(CharacterAnimSelector)

}  // namespace sky
