#pragma once
// Turns its object by (xx, yy, zz) degrees about its own axes every frame.
// When it starts the three are multiplied by `speed` and by that first
// frame's time, so the step per frame is fixed from then on.
#include "engine/scene/TypeInfo.h"
#include "shared/Quaternion.h"

namespace sky {

class rotateComponent : public Component {
public:
    float xx = 0, yy = 0, zz = 0;  // degrees
    float speed = 1;

    void Start() override;
    void Update() override;

    static void Describe(TypeInfo<rotateComponent>& t);

private:
    EulerStep step_;  // the angles may be changed in play: the step follows them
};

}  // namespace sky
