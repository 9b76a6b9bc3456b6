#pragma once
// Turns its object about world up as the pointer is dragged around the
// screen centre: each frame the object's yaw grows by the angle the pointer
// swept about the centre since the previous frame. Pitch and roll are zeroed.
#include "engine/scene/TypeInfo.h"
#include "shared/Vector2.h"

namespace sky {

class CamOrbit : public Component {
public:
    // The pointer in the previous frame of a drag, pixels; the angle is
    // measured from here, so a press starts without a jump.
    Vector2 lastFramePos;

    void Update() override;

    static void Describe(TypeInfo<CamOrbit>& t);
};

}  // namespace sky
