/*
 * Jumps the scale to _xx and _yy at Start, then hands the way back to a tween; nothing runs per
 * frame here.
 */
#include "mission/ScaleObj.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "mission/EaseNames.h"

namespace sky {

void ScaleObj::Describe(TypeInfo<ScaleObj>& t) {
    t.field("_xx", &ScaleObj::_xx)
        .field("_yy", &ScaleObj::_yy)
        .field("_time", &ScaleObj::_time)
        .field("_delay", &ScaleObj::_delay)
        .enumField("_easetype", &ScaleObj::_easetype, easeNames())
        .enumField("_looptype", &ScaleObj::_looptype, loopNames())
        .validate([](const ScaleObj& s) -> std::string {
            return s._time >= 0 && s._delay >= 0 ? std::string() : "_time and _delay must not be negative";
        });
}

void ScaleObj::Start() {
    // Read before the jump, because it is the tween's target. From (1, 1, 1) with the defaults the
    // scale becomes (1.1, 1.1, 1) and eases back to (1, 1, 1).
    const Vector3 before = transform()->localScale();
    transform()->setLocalScale(Vector3(_xx, _yy, before.z));
    ValueAnimation a = ValueAnimation::ScaleTo(gameObject(), before, _time);
    a.delay = _delay;
    a.ease = _easetype;
    a.loop = _looptype;
    Tweens::play(a);
}

SKY_COMPONENT(ScaleObj)

}  // namespace sky
