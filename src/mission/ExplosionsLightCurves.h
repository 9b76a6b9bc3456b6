#pragma once
// The flash of a blast: while it runs, the light on the same object shines
// LightCurve(t / GraphTimeMultiplier) × GraphIntensityMultiplier, t the
// seconds since the component was enabled, and it stops once t reaches
// GraphTimeMultiplier.
#include "engine/scene/TypeInfo.h"
#include "shared/ResponseCurve.h"

namespace sky {

class Light;

class ExplosionsLightCurves : public Component {
public:
    ResponseCurve LightCurve = ResponseCurve::EaseInOut(0, 0, 1, 1);
    float GraphTimeMultiplier = 1;
    float GraphIntensityMultiplier = 1;
    bool canUpdate = false;
    float startTime = 0;
    Light* lightSource = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void Describe(TypeInfo<ExplosionsLightCurves>& t);
};

}  // namespace sky
