/*
 * Starts the slides, scales and fades of page elements. Both slides share one helper that fills in
 * a ValueAnimation for Tweens, the scale builds its own, and the fades set values on the element's
 * AlphaScript and start it. No state is kept here between calls.
 */
#include "economy/PageMotion.h"

#include <string>

#include "core/AlphaScript.h"
#include "engine/scene/Partner.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace sky {

namespace {
void slide(GameObject* o, TweenQuantity q, float to, float delay, float seconds) {
    if (!o) return;
    ValueAnimation a;
    a.target = o;
    a.quantity = q;
    a.toValue = to;
    a.duration = seconds;
    a.delay = delay;
    a.ease = EaseType::easeOutSine;
    a.isLocal = true;
    Tweens::play(a);
}
}  // namespace

void PageMotion::slideX(GameObject* o, float x, float delay, float seconds) {
    slide(o, TweenQuantity::PositionX, x, delay, seconds);
}

void PageMotion::slideY(GameObject* o, float y, float delay, float seconds) {
    slide(o, TweenQuantity::PositionY, y, delay, seconds);
}

void PageMotion::scaleXY(GameObject* o, float to, float seconds) {
    if (!o) return;
    // The current z is passed as the target z, so only x and y move: an element at (0, 0, 1)
    // scaled to 0.7 ends at (0.7, 0.7, 1).
    ValueAnimation a = ValueAnimation::ScaleTo(o, Vector3(to, to, o->transform()->localScale().z), seconds);
    a.ease = EaseType::easeOutSine;
    a.isLocal = true;
    Tweens::play(a);
}

bool PageMotion::fade(GameObject* o, float alpha, float seconds, float delay) {
    AlphaScript* f = o ? o->GetComponent<AlphaScript>() : nullptr;
    if (!f) return false;
    // These values stay on the component and are not put back here, so they must be set before
    // AlphFade starts the fade.
    f->Delay = delay;
    f->TimeInSec = seconds;
    f->AlphaValue = alpha;
    f->AlphFade();
    return true;
}

bool PageMotion::fadeAsConfigured(GameObject* o, float alpha) {
    AlphaScript* f = o ? o->GetComponent<AlphaScript>() : nullptr;
    if (!f) return false;
    f->AlphaValue = alpha;
    f->AlphFade();
    return true;
}

void PageMotion::buttonSound() {
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_Button"));
}

}  // namespace sky
