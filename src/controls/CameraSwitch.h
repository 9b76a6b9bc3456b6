#pragma once
// The camera button of the arcade cockpit: each press asks the flown
// aircraft for its next viewpoint (orbit, tower, fly-by, cockpit, and
// round again). The aircraft is reached by type name, as the controls may
// not include the flight folder; without one the press does nothing.
#include "engine/scene/TypeInfo.h"

namespace sky {

class CameraSwitch : public Component {
public:
    // The argument is ignored (a panel's buttons pass their index).
    void Set_Cam(int value);

    static void Describe(TypeInfo<CameraSwitch>& t);
};

}  // namespace sky
