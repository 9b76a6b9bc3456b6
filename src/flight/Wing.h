#pragma once
// One lifting panel of a wing-element aircraft. The object's placement is
// the panel: its position is the middle of the root-to-tip line, its right
// axis runs root to tip, forward is the chord direction, scale x is the span
// (negative mirrors the panel) and scale z the root chord. Every physics step
// the panel is cut into SectionCount spanwise strips; each strip works out
// its angle of attack from the local airflow and pushes the root body with
// lift, drag and a pitching moment at its quarter-chord line.
//
// Optional modifiers on the same object change single strips: a control
// surface turns their trailing part, propeller wash adds to their airflow,
// ground effect scales their lift and drag.
#include <cmath>

#include "flight/AircraftAttachment.h"
#include "shared/Vector3.h"

namespace sky {

class Aerofoil;
class Aircraft;
class BoxCollider;
class ControlSurface;
class GroundEffect;
class PropWash;
class Rigidbody;

class Wing : public AircraftAttachment {
public:
    static constexpr float AirDensity = 1.29f;  // kg/m^3

    ::sky::Aerofoil* Aerofoil = nullptr;  // null: flat plate (CL = 2 pi alpha, CD = CDOverride)
    int SectionCount = 10;
    float WingTipWidthZeroToOne = 1;  // tip chord / root chord
    float WingTipSweep = 0;           // m the tip chord centre sits ahead of the root's
    float WingTipAngle = 0;           // degrees of tip twist about the right axis
    float CDOverride = 0.045f;
    float WingArea = 0;                   // m^2, the whole panel
    float AngleOfAttack = 0;              // degrees, of the last strip worked out
    float LiftLineChordPosition = 0.75f;  // from the trailing edge (0) to the leading edge (1)

    Vector3 WingRootLeadingEdge, WingRootTrailingEdge, WingTipLeadingEdge, WingTipTrailingEdge;
    Vector3 RootLiftPosition, TipLiftPosition;

    Rigidbody* Parent = nullptr;
    Aircraft* ParentAircraft = nullptr;
    ControlSurface* AttachedControlSurface = nullptr;
    PropWash* AttachedPropWash = nullptr;
    GroundEffect* AttachedGroundEffect = nullptr;
    BoxCollider* WingBoxCollider = nullptr;

    void Start() override;
    void FixedUpdate() override;

    // Panel corners, lift line and area from the object's placement now.
    void UpdateWingGeometry();
    // Area of the quadrilateral a-b-c-d (cyclic-quadrilateral formula;
    // exact for unswept trapezoids).
    static float CalculateArea(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
    // The same, inline for the strip loop.
    [[gnu::always_inline]] static float quadArea(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        const float l1 = (b - a).magnitude(), l2 = (c - b).magnitude(), l3 = (d - c).magnitude(),
                    l4 = (a - d).magnitude();
        const float s = (l1 + l2 + l3 + l4) * 0.5f;
        const float product = (s - l1) * (s - l2) * (s - l3) * (s - l4);
        // A degenerate strip can round to a hair below zero.
        return product > 0 ? std::sqrt(product) : 0.0f;
    }

    // What one strip sees and what it gives back, for the force step and for
    // measuring it on its own.
    struct SectionInput {
        Vector3 p0, p1, p2, p3;  // leading edge root, tip; trailing edge tip, root
        Vector3 airflow;         // the air's velocity relative to the strip's centre, m/s
        Vector3 right;           // the wing's right axis (unit)
        bool mirrored = false;
        float liftLine = 0.75f;
        const ::sky::Aerofoil* aerofoil = nullptr;
        float cdOverride = 0.045f;
        float liftScale = 1, dragScale = 1;
    };
    struct SectionForce {
        Vector3 centre;  // where lift and drag act
        Vector3 lift, drag, torque;
        float angleOfAttack = 0;  // degrees
    };
    // Centre of a strip's lift line, from its corners.
    static Vector3 SectionCentre(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float liftLine);
    static SectionForce EvaluateSection(const SectionInput& in);

    static void Describe(TypeInfo<Wing>& t);
};

}  // namespace sky
