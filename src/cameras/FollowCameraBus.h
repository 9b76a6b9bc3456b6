#pragma once
// The boarding-scene camera: it keeps looking at LookObj (the level
// controller points it at the aeroplane for the victory shot).
// ChangeTarget swaps to the second framing set in the scene.
#include "engine/scene/TypeInfo.h"

namespace sky {

class FollowCameraBus : public Component {
public:
    GameObject* targetObj = nullptr;
    GameObject* LookObj = nullptr;
    GameObject* targetObj2 = nullptr;
    GameObject* LookObj2 = nullptr;

    void LateUpdate() override;

    // Called by the boarding scene.
    void ChangeTarget();

    static void Describe(TypeInfo<FollowCameraBus>& t);
};

}  // namespace sky
