/*
 * Poses the yoke each frame from two independent inputs, pitch as a shift and roll as a turn. Both
 * are measured from the rest pose recorded in Start, so neither drifts over time.
 */
#include "flight/Yoke.h"

#include "engine/scene/Transform.h"

namespace sky {

void Yoke::Start() {
    PitchAxis = PitchAxis.normalized();
    RollAxis = RollAxis.normalized();
    InitialPosition = transform()->localPosition();
    InitialRotation = transform()->localRotation();
}

void Yoke::Update() {
    // Without control the yoke keeps its last pose and does not return to rest.
    if (!Controllable) return;
    Transform* t = transform();
    // With the default 0.3 m, a pitch input of 0.5 shifts it 0.15 m.
    t->setLocalPosition(InitialPosition +
                        PitchAxis * (PitchController.GetAxisInput() * MaxPitchTranslationMeters));
    t->setLocalRotation(
        InitialRotation *
        Quaternion::AngleAxis(RollController.GetAxisInput() * MaxRollDeflectionDegrees, RollAxis));
}

void Yoke::Describe(TypeInfo<Yoke>& t) {
    DescribeAttachment(t);
    t.field("MaxPitchTranslationMeters", &Yoke::MaxPitchTranslationMeters)
        .field("MaxRollDeflectionDegrees", &Yoke::MaxRollDeflectionDegrees)
        .field("PitchAxis", &Yoke::PitchAxis)
        .field("RollAxis", &Yoke::RollAxis)
        .field("PitchController", &Yoke::PitchController)
        .field("RollController", &Yoke::RollController);
}

SKY_COMPONENT(Yoke)

}  // namespace sky
