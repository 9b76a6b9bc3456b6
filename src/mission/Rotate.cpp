/*
 * Start hands one linear tween to the engine, which passes each new z to Step by its registered
 * name.
 */
#include "mission/Rotate.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace sky {

void Rotate::Describe(TypeInfo<Rotate>& t) {
    t.field("angle", &Rotate::angle).operation("Step", &Rotate::Step);
}

void Rotate::Start() {
    // All three angles are kept because Step writes them all back: z runs from 30 to -330, say,
    // while x and y hold.
    angle = transform()->eulerAngles();
    ValueAnimation a = ValueAnimation::ValueTo(gameObject(), angle.z, angle.z - 360.0f, 15.0f);
    a.ease = EaseType::linear;
    a.onUpdate = "Step";
    Tweens::play(a);
}

void Rotate::Step(float z) {
    angle.z = z;
    transform()->setEulerAngles(angle);
}

SKY_COMPONENT(Rotate)

}  // namespace sky
