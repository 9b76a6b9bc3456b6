#include "mission/ScaleEffect.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace sky {

void ScaleEffect::Describe(TypeInfo<ScaleEffect>& t) {
    t.field("Is_Rotate", &ScaleEffect::Is_Rotate)
        .field("Is_Scale", &ScaleEffect::Is_Scale)
        .field("_val", &ScaleEffect::_val)
        .field("_time", &ScaleEffect::_time)
        .field("Delayy", &ScaleEffect::Delayy)
        .validate([](const ScaleEffect& s) -> std::string {
            return s._time >= 0 && s.Delayy >= 0 ? std::string() : "_time and Delayy must not be negative";
        });
}

void ScaleEffect::Start() {
    if (Is_Rotate) {
        Vector3 e = transform()->eulerAngles();
        e.y = 60;
        ValueAnimation a = ValueAnimation::RotateTo(gameObject(), e, 2.0f);
        a.delay = Delayy;
        a.ease = EaseType::linear;
        a.loop = LoopType::pingPong;
        Tweens::play(a);
    } else if (Is_Scale) {
        ValueAnimation a = ValueAnimation::ScaleTo(gameObject(), Vector3(_val, _val, _val), _time);
        a.delay = Delayy;
        a.ease = EaseType::easeOutSine;
        a.loop = LoopType::pingPong;
        a.isLocal = true;
        Tweens::play(a);
    }
}

SKY_COMPONENT(ScaleEffect)

}  // namespace sky
