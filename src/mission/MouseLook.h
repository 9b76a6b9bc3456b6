#pragma once
// A free-look view turned by the platform axes "Mouse X" and "Mouse Y"
// (the mouse, or the arrow keys and the left stick on the desktop): yaw and
// pitch together, or either alone; the pitch is held within minimumY ..
// maximumY. A rigid body on the object is kept from turning by physics.
#include "engine/scene/TypeInfo.h"

namespace sky {

class MouseLook : public Component {
public:
    enum class RotationAxes { MouseXAndY, MouseX, MouseY };

    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15;
    float sensitivityY = 15;
    float minimumX = -360;
    float maximumX = 360;
    float minimumY = -60;
    float maximumY = 60;
    float rotationY = 0;

    void Start() override;
    void Update() override;

    static void Describe(TypeInfo<MouseLook>& t);
};

}  // namespace sky
