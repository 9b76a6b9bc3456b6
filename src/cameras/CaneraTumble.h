#pragma once
// Drag to turn a camera around a pivot: startCamFun slips a "camParent"
// object at the pivot in above the camera; while StartRot is on, horizontal
// drags of finger 0 or the mouse turn that parent about its up axis.
#include "engine/scene/TypeInfo.h"
#include "shared/Vector2.h"

namespace sky {

class CaneraTumble : public Component {
public:
    float tumbleSensitivity = 0.3f;  // degrees per pixel
    GameObject* pivotPoint = nullptr;
    bool naturalMotion = true;        // false turns the other way
    GameObject* camParent = nullptr;  // made by startCamFun
    Vector2 oldInputPosition;         // pixels, the last recorded pointer
    bool StartRot = false;

    void Update() override;

    // Puts "camParent" at the pivot, in the camera's place in the
    // hierarchy, with the camera under it. Wired from scenes.
    void startCamFun();

    static void Describe(TypeInfo<CaneraTumble>& t);

private:
    void tumble(float x);
};

}  // namespace sky
