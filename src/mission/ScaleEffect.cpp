/*
 * Runs one looping tween on the object and can undo it: Start records the resting scale and
 * angles, begin() starts the tween, and rest() stops it and writes the recorded values back.
 * `moving_` ties the two together, so begin() during a running tween and rest() without one both
 * do nothing.
 */
#include "mission/ScaleEffect.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace sky {

namespace {
constexpr const char* kTweenName = "ScaleEffect";
constexpr float kSwayAngle = 60;
constexpr float kSwaySeconds = 2;
}  // namespace

void ScaleEffect::Describe(TypeInfo<ScaleEffect>& t) {
    t.field("Is_Rotate", &ScaleEffect::Is_Rotate)
        .field("Is_Scale", &ScaleEffect::Is_Scale)
        .field("_val", &ScaleEffect::_val)
        .field("_time", &ScaleEffect::_time)
        .field("Delayy", &ScaleEffect::Delayy)
        .validate([](const ScaleEffect& e) -> std::string {
            if (!(e._time > 0)) return "_time must be above 0";
            if (!(e.Delayy >= 0)) return "Delayy must not be negative";
            return {};
        });
}

void ScaleEffect::Start() {
    restScale_ = transform()->localScale();
    restAngles_ = transform()->eulerAngles();
    begin();
}

void ScaleEffect::OnEnable() {
    // Before Start no pose has been recorded, so the first begin() is left to Start.
    if (hasStarted()) begin();
}

void ScaleEffect::OnDisable() {
    if (hasStarted()) rest();
}

void ScaleEffect::begin() {
    // With both flags set the sway wins, as Is_Rotate is tested first here and in rest().
    if (moving_ || (!Is_Rotate && !Is_Scale)) return;
    ValueAnimation a;
    if (Is_Rotate) {
        a = ValueAnimation::RotateTo(gameObject(), Vector3(restAngles_.x, kSwayAngle, restAngles_.z),
                                     kSwaySeconds);
        a.ease = EaseType::linear;
    } else {
        a = ValueAnimation::ScaleTo(gameObject(), Vector3(_val, _val, _val), _time);
        a.ease = EaseType::easeOutSine;
        a.isLocal = true;
    }
    a.delay = Delayy;
    a.loop = LoopType::pingPong;
    a.name = kTweenName;
    // A result of 0 leaves `moving_` false, and rest() then has nothing to undo.
    moving_ = Tweens::play(a) != 0;
}

void ScaleEffect::rest() {
    if (!moving_) return;
    Tweens::stop(gameObject(), kTweenName);
    if (Is_Rotate)
        transform()->setEulerAngles(restAngles_);
    else
        transform()->setLocalScale(restScale_);
    moving_ = false;
}

SKY_COMPONENT(ScaleEffect)

}  // namespace sky
