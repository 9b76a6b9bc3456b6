#pragma once
// The root of a wing-element aircraft, and of any aeroplane that carries a
// camera set. At its first frame it gathers the parts below it (attachments,
// viewpoints, engines), switches pilot control on, and may override the
// body's inertia. Every frame while enabled it cycles the viewpoints on the
// camera button and refreshes the cockpit read-outs (knots, feet, feet per
// minute) and their on-screen texts.
#include <vector>

#include "controls/InputController.h"
#include "engine/scene/TypeInfo.h"
#include "shared/Vector3.h"

namespace sky {

class AircraftAttachment;
class AircraftCamera;
namespace flight {
class Engine;
}
class Rigidbody;
class Text;

class Aircraft : public Component {
public:
    static Aircraft* myScript;  // the current aircraft, set at creation

    bool AircraftEnabledAtStart = true;
    bool OverrideInertiaTensor = false;
    Vector3 InertiaTensor;
    float RollwiseDamping = 1;               // share of the rotation-induced airflow the wings feel, [0, 1]
    InputController ChangeCameraController;  // rising edge cycles the viewpoints
    bool AircraftEnabled = false;
    int CurrentCameraIndex = 0;
    std::vector<AircraftAttachment*> AircraftAttachments;  // found at the first frame
    std::vector<AircraftCamera*> AircraftCameras;          // found at the first frame, in hierarchy order
    std::vector<flight::Engine*> AircraftEngines;          // found at the first frame
    Text* AirspeedText = nullptr;                          // "GUIAirspeed", if the screen has it
    Text* AltitudeText = nullptr;                          // "GUIAltitude"
    Text* RateOfClimbText = nullptr;                       // "GUIRateOfClimb"
    int AltitudeValue = 0;                                 // feet, last read-out
    int KnotValue = 0;                                     // knots, last read-out
    int MaxSpeed = 200;                                    // knots at which the engines stop pushing

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Switches control on or off; either way the view starts again from camera 0.
    void EnableControl(bool enable);
    void AirCraftEnable();
    // Next viewpoint, wrapping to the first; refused (logged) with no viewpoints.
    void ChangeCamera();

    float GetEngineRPM(int index) const;
    float GetEngineRPM() const { return GetEngineRPM(0); }

    // Read-outs. Altitude is in feet above the level's ground (see the .cpp).
    float GetAirspeedKnots() const;
    float GetAltitude() const;
    float GetAltitudeThousandsFeet() const;
    float GetAltitudeHundredsFeet() const;
    float GetRateOfClimbFPM() const;
    float GetHeadingDegrees() const;  // world yaw, 0..360
    float GetBankDegrees() const;     // local roll, 0..360
    // The read-out step: the three texts, then AltitudeValue and KnotValue.
    void UpdateReadouts();

    static void Describe(TypeInfo<Aircraft>& t);

private:
    Rigidbody* body() const;
    float startPointHeight() const;
    mutable bool startHeightKnown_ = false;
    mutable float startHeight_ = 1;
};

}  // namespace sky
