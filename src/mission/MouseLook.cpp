/*
 * Turns mouse movement into rotation of the object it sits on. rotationY accumulates the pitch,
 * with the opposite sign to the Euler x angle, while yaw is read back from the transform. Start
 * seeds rotationY from the scene's pose, so the first Update carries on from there.
 */
#include "mission/MouseLook.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace sky {

void MouseLook::Describe(TypeInfo<MouseLook>& t) {
    t.enumField("axes", &MouseLook::axes, {"MouseXAndY", "MouseX", "MouseY"})
        .field("sensitivityX", &MouseLook::sensitivityX)
        .field("sensitivityY", &MouseLook::sensitivityY)
        .field("minimumX", &MouseLook::minimumX)
        .field("maximumX", &MouseLook::maximumX)
        .field("minimumY", &MouseLook::minimumY)
        .field("maximumY", &MouseLook::maximumY)
        .field("rotationY", &MouseLook::rotationY)
        .validate([](const MouseLook& m) -> std::string {
            // std::clamp has undefined behaviour when its lower bound is above the upper.
            return m.minimumY <= m.maximumY ? std::string() : "minimumY must not be above maximumY";
        });
}

void MouseLook::Start() {
    // Looking where the scene points it, not snapped level on the first frame.
    float pitch = transform()->localEulerAngles().x;
    // An x of 350 becomes -10 and so a rotationY of 10; left as 350 it would be clamped as -350,
    // to the lower limit.
    if (pitch > 180) pitch -= 360;
    rotationY = std::clamp(-pitch, minimumY, maximumY);
    // Keeps physics from turning the body against the mouse; the OR preserves constraints already
    // set.
    if (auto* rb = GetComponent<Rigidbody>())
        rb->setConstraints(rb->constraints() | RigidbodyConstraints::FreezeRotation);
}

void MouseLook::Update() {
    Transform* t = transform();
    const float mx = Input::GetAxis("Mouse X"), my = Input::GetAxis("Mouse Y");
    switch (axes) {
        case RotationAxes::MouseXAndY: {
            const float yaw = t->localEulerAngles().y + mx * sensitivityX;
            rotationY = std::clamp(rotationY + my * sensitivityY, minimumY, maximumY);
            // Written whole from the stored pitch with roll at 0, so no tilt builds up.
            t->setLocalEulerAngles(Vector3(-rotationY, yaw, 0));
            break;
        }
        case RotationAxes::MouseX:
            t->Rotate(Vector3(0, mx * sensitivityX, 0));
            break;
        case RotationAxes::MouseY:
            rotationY = std::clamp(rotationY + my * sensitivityY, minimumY, maximumY);
            t->setLocalEulerAngles(Vector3(-rotationY, t->localEulerAngles().y, 0));
            break;
    }
}

SKY_COMPONENT(MouseLook)

}  // namespace sky
