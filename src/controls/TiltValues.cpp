/*
 * Refreshes two optional screen texts from the accelerometer every frame.
 */
#include "controls/TiltValues.h"

#include "controls/NumberText.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace sky {

TiltValues* TiltValues::myScript = nullptr;

void TiltValues::Update() {
    Vector3 a = Input::acceleration();
    if (Value_X) Value_X->text = "Accel X : " + NumberText::of(a.x);
    // Held upright, the phone reads y = -1, which shows as -0.5; the text reads zero at y = -0.5.
    if (Value_Y) Value_Y->text = "Accel Y : " + NumberText::of(a.y + 0.5f);
}

void TiltValues::Describe(TypeInfo<TiltValues>& t) {
    t.field("Value_X", &TiltValues::Value_X)
        .field("Value_Y", &TiltValues::Value_Y)
        .instance(&TiltValues::myScript);
}

SKY_COMPONENT(TiltValues)

}  // namespace sky
