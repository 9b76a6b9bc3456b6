#pragma once
// The root of a wing-element aircraft, and of any aeroplane that carries a
// camera set: it gathers the viewpoints below it at its first frame, keeps
// exactly one active once control is on, and cycles them on the camera
// button. Only the camera handling lives here so far; the attachment and
// engine lists, the inertia override and the read-outs join it with the
// wing model.
#include <vector>

#include "controls/InputController.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class AircraftCamera;

class Aircraft : public Component {
public:
    static Aircraft* myScript;  // the current aircraft, set at creation

    bool AircraftEnabledAtStart = true;
    InputController ChangeCameraController;  // rising edge cycles the viewpoints
    bool AircraftEnabled = false;
    int CurrentCameraIndex = 0;
    std::vector<AircraftCamera*> AircraftCameras;  // found at the first frame, in hierarchy order

    void Start() override;
    void Update() override;

    // Switches control on or off; either way the view starts again from camera 0.
    void EnableControl(bool enable);
    void AirCraftEnable();
    // Next viewpoint, wrapping to the first; refused (logged) with no viewpoints.
    void ChangeCamera();

    static void Describe(TypeInfo<Aircraft>& t);
};

}  // namespace sky
