#pragma once
// A hinged surface on some strips of a wing (elevator, aileron, rudder). The
// pilot's input turns the strips' trailing part about a hinge line; the wing
// then sees the turned corners, so their angle of attack and area change. It
// also turns the surface's visual model and keeps the aircraft's visual
// model from tipping past a set attitude.
#include <vector>

#include "controls/InputController.h"
#include "flight/AircraftAttachment.h"
#include "shared/Quaternion.h"
#include "shared/ResponseCurve.h"
#include "shared/Vector3.h"

namespace sky {

class ControlSurface : public AircraftAttachment {
public:
    bool Is_Vertical = false;    // pitch (elevator)
    bool Is_Horizontal = false;  // roll (aileron)
    bool Is_Daigonal = false;    // yaw (rudder)
    GameObject* PlaneModel = nullptr;
    float MaxDeflectionDegrees = 0;                   // [0, 90]
    float RootHingeDistanceFromTrailingEdge = 0.25f;  // [0, 1] of chord
    float TipHingeDistanceFromTrailingEdge = 0.25f;   // [0, 1] of chord
    std::vector<bool> AffectedSections;               // one per wing strip
    GameObject* Model = nullptr;
    Vector3 ModelRotationAxis{-1, 0, 0};
    ResponseCurve InputCurve = ResponseCurve::Linear(0, 0, 1, 1);  // |input| -> share of full deflection
    InputController Controller;
    Vector3 WingRootAileronHingePos, WingTipAileronHingePos;
    Quaternion InitialModelRotation = Quaternion::identity();
    float CurrentDeflection = 0;  // degrees, signed
    float input = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Reads the input for this kind of surface and works out the deflection.
    void ReadInput();
    // Turns the trailing-edge corners (p2, p3) of an affected strip about its hinge line.
    void ModifyWingGeometry(int section, Vector3 p0, Vector3 p1, Vector3& p2, Vector3& p3);
    // Keeps a model's attitude within the limits: quaternion x within
    // [-0.25, 0.25], z within [-0.33, 0.35].
    static Quaternion LimitAttitude(Quaternion q);

    static void Describe(TypeInfo<ControlSurface>& t);
};

}  // namespace sky
