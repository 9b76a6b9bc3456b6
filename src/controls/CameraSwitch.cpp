#include "controls/CameraSwitch.h"

#include "engine/scene/Partner.h"

namespace sky {

void CameraSwitch::Describe(TypeInfo<CameraSwitch>& t) {
    t.operation("Set_Cam", &CameraSwitch::Set_Cam);
}

void CameraSwitch::Set_Cam(int) {
    // The newest aircraft is the one flown (the level copies its template).
    Partner::call("Aircraft", "ChangeCamera");
}

SKY_COMPONENT(CameraSwitch)

}  // namespace sky
