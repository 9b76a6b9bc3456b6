#pragma once
// A bus of the boarding scene: while canRotate its four wheels turn a fixed
// step each frame (a drive is one speed); its two doors swing open and shut
// on a scene event.
#include <vector>

#include "engine/scene/TypeInfo.h"
#include "shared/Quaternion.h"

namespace sky {

class BusScript : public Component {
public:
    std::vector<GameObject*> Doors;   // two
    std::vector<GameObject*> Wheels;  // four
    bool canRotate = false;
    bool backward = false;  // cleared when the drive ends; the wheels turn the same way either way

    void Update() override;
    void OpenDoors();
    void CloseDoors();

    static void Describe(TypeInfo<BusScript>& t);

private:
    EulerStep wheelStep_;
};

}  // namespace sky
