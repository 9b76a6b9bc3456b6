/*
 * Turns by swept angle rather than by pixels, so the same drag turns the object further near the
 * screen centre than at its edge.
 */
#include "cameras/CamOrbit.h"

#include "cameras/ScreenPointer.h"
#include "engine/input/Screen.h"
#include "shared/Quaternion.h"

namespace sky {

void CamOrbit::Update() {
    if (!ScreenPointer::held()) return;
    Vector2 pointer = ScreenPointer::position();
    if (!ScreenPointer::pressedThisFrame()) {
        Vector2 c(Screen::width() * 0.5f, Screen::height() * 0.5f);
        Vector2 a = lastFramePos - c;
        Vector2 b = pointer - c;
        float angle = Vector2::Angle(a, b);
        // Angle has no sign; the cross product supplies it. From (100, 0) to (0, -100) it is
        // -10000, so the turn is -90.
        if (a.x * b.y - a.y * b.x < 0) angle = -angle;
        float yaw = transform()->eulerAngles().y;
        transform()->setRotation(Quaternion::Euler(0, yaw + angle, 0));
    }
    lastFramePos = pointer;
}

void CamOrbit::Describe(TypeInfo<CamOrbit>& t) {
    t.field("lastFramePos", &CamOrbit::lastFramePos);
}

SKY_COMPONENT(CamOrbit)

}  // namespace sky
