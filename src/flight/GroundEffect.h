#pragma once
// Lift and drag of a wing's strips near the ground. Each strip probes down
// (RayCastAxis in the wing's frame) up to Wingspan metres; the lift curve is
// read at the height in mean chords and the drag curve at the height in
// spans, both capped at 1 (no ground), and sloping ground counts for less.
#include "flight/AircraftAttachment.h"
#include "shared/ResponseCurve.h"
#include "shared/Vector3.h"

namespace sky {

class GroundEffect : public AircraftAttachment {
public:
    ResponseCurve CLHeightVsChord = ResponseCurve::Constant(0, 1, 1);
    ResponseCurve CDHeightVsSpan = ResponseCurve::Constant(0, 1, 1);
    Vector3 RayCastAxis{0, -1, 0};
    int RayCastLayers = 1;  // layer 0 only
    float Wingspan = 10;    // m, probe length and span reference

    void Start() override;

    struct Coefficients {
        float lift = 1, drag = 1;
    };
    Coefficients GetGroundEffectCoefficients(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) const;
    // The curve readings for a probe that met ground at `distance` with the
    // given facing (1: ground square to the probe), chords and span.
    Coefficients FromHit(float distance, float facing, float meanChord) const;

    static void Describe(TypeInfo<GroundEffect>& t);
};

}  // namespace sky
