/*
 * Casts one ray from the middle of a wing strip and turns the hit into lift and drag factors.
 * GetGroundEffectCoefficients does the measuring and FromHit reads the curves, so the latter needs
 * no physics scene. Start has to run first, because the facing value is right only for a ray axis
 * of unit length.
 */
#include "flight/GroundEffect.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"

namespace sky {

void GroundEffect::Start() {
    RayCastAxis = RayCastAxis.normalized();
}

GroundEffect::Coefficients GroundEffect::FromHit(float distance, float facing, float meanChord) const {
    // A chord or span of zero gives no scale to measure by and counts as out of reach of the
    // ground.
    const float hc = meanChord > 0 ? Mathf::Clamp(distance / meanChord, 0.0f, 1.0f) : 1.0f;
    const float hs = Wingspan > 0 ? Mathf::Clamp(distance / Wingspan, 0.0f, 1.0f) : 1.0f;
    Coefficients c;
    // Facing blends the height towards 1: at half a chord, square ground reads the curve at 0.5
    // and a facing of 0.5 reads it at 0.75.
    c.lift = CLHeightVsChord.Evaluate(1 - facing * (1 - hc));
    c.drag = CDHeightVsSpan.Evaluate(1 - facing * (1 - hs));
    return c;
}

GroundEffect::Coefficients GroundEffect::GetGroundEffectCoefficients(Vector3 p0, Vector3 p1, Vector3 p2,
                                                                     Vector3 p3) const {
    const Vector3 centre = ((p0 + p3) * 0.5f + (p1 + p2) * 0.5f) * 0.5f;
    const float meanChord = ((p0 - p3).magnitude() + (p1 - p2).magnitude()) * 0.5f;
    const Vector3 d = transform()->rotation() * RayCastAxis;
    RaycastHit hit;
    // A miss returns the default factors of 1 without reading the curves.
    if (!Physics::Raycast(centre, d, hit, Wingspan, RayCastLayers)) return {};
    // The ground's normal points back against the ray, so the sign is flipped to make square
    // ground 1.
    const float facing = Mathf::Clamp(-Vector3::Dot(d, hit.normal), 0.0f, 1.0f);
    return FromHit(hit.distance, facing, meanChord);
}

void GroundEffect::Describe(TypeInfo<GroundEffect>& t) {
    DescribeAttachment(t);
    t.field("CLHeightVsChord", &GroundEffect::CLHeightVsChord)
        .field("CDHeightVsSpan", &GroundEffect::CDHeightVsSpan)
        .field("RayCastAxis", &GroundEffect::RayCastAxis)
        .field("RayCastLayers", &GroundEffect::RayCastLayers)
        .field("Wingspan", &GroundEffect::Wingspan);
}

SKY_COMPONENT(GroundEffect)

}  // namespace sky
