#pragma once
// A trigger volume along the take-off run. Until the aeroplane has passed
// one, device tilt stays silent; passing it also frees the aeroplane's body
// of the constraints that held it on the runway.
//
// EnableControls is process-wide; every control point clears it on its
// first frame, so each gameplay load starts with tilt closed.
#include "engine/scene/TypeInfo.h"

namespace sky {

class ControlPoint : public Component {
public:
    static bool EnableControls;

    void Start() override;
    void OnTriggerEnter(Collider* other) override;

    static void Describe(TypeInfo<ControlPoint>& t);
};

}  // namespace sky
