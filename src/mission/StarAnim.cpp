/*
 * Plays the star's flight as three tweens and two timed trail switches, all queued at once by
 * callstar() and kept in step only by their delays. In seconds from the call: grow 0 to 0.2, trail
 * on at 0.1, fly 1.0 to 1.5, shrink 1.7 to 2.2, trail off at 1.8. Changing one time means checking
 * the others.
 */
#include "mission/StarAnim.h"

#include "engine/scene3d/TrailRenderer.h"
#include "engine/tween/Tweens.h"

namespace sky {

StarAnim* StarAnim::mee = nullptr;

void StarAnim::Describe(TypeInfo<StarAnim>& t) {
    t.field("myObj", &StarAnim::myObj)
        .field("Target", &StarAnim::Target)
        .field("lrender", &StarAnim::lrender)
        .operation("callstar", &StarAnim::callstar)
        .operation("Online", &StarAnim::Online)
        .operation("Offline", &StarAnim::Offline);
}

void StarAnim::Start() {
    mee = this;
}

void StarAnim::OnDestroy() {
    // A newer instance may have taken `mee` over, and its pointer must survive this one's end.
    if (mee == this) mee = nullptr;
}

void StarAnim::callstar() {
    // A new ring restarts the flight: the last one's pending steps (its
    // delayed move and shrink, its trail switches) must not cut into it.
    CancelInvoke("Online");
    CancelInvoke("Offline");
    Invoke("Online", 0.1f);
    Invoke("Offline", 1.8f);
    if (!myObj) return;
    Tweens::stopAll(myObj);
    myObj->transform()->setLocalPosition(Vector3(0, 0, 0));
    myObj->transform()->setLocalScale(Vector3(0, 0, 0));

    ValueAnimation grow = ValueAnimation::ScaleTo(myObj, Vector3(1, 1, 1), 0.2f);
    grow.ease = EaseType::linear;
    Tweens::play(grow);

    // Without a Target the star still grows and shrinks, in place.
    if (Target) {
        ValueAnimation fly = ValueAnimation::MoveTo(myObj, Target->transform()->localPosition(), 0.5f);
        fly.isLocal = true;
        fly.delay = 1.0f;
        fly.ease = EaseType::easeInBack;
        Tweens::play(fly);
    }

    ValueAnimation shrink = ValueAnimation::ScaleTo(myObj, Vector3(0, 0, 0), 0.5f);
    shrink.delay = 1.7f;
    shrink.ease = EaseType::easeInElastic;
    Tweens::play(shrink);
}

void StarAnim::Online() {
    if (lrender) lrender->setEnabled(true);
}

void StarAnim::Offline() {
    if (lrender) lrender->setEnabled(false);
}

SKY_COMPONENT(StarAnim)

}  // namespace sky
