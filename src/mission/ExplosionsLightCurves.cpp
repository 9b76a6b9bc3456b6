/*
 * Plays an intensity curve once on the Light of the same object. Awake finds the light, OnEnable
 * stamps the start time, and Update samples the curve until the run is over. Enabling the
 * component again replays it.
 */
#include "mission/ExplosionsLightCurves.h"

#include "engine/scene/GameObject.h"
#include "engine/scene3d/Light.h"
#include "engine/time/Time.h"

namespace sky {

void ExplosionsLightCurves::Describe(TypeInfo<ExplosionsLightCurves>& t) {
    t.field("LightCurve", &ExplosionsLightCurves::LightCurve)
        .field("GraphTimeMultiplier", &ExplosionsLightCurves::GraphTimeMultiplier)
        .field("GraphIntensityMultiplier", &ExplosionsLightCurves::GraphIntensityMultiplier)
        .field("canUpdate", &ExplosionsLightCurves::canUpdate)
        .field("startTime", &ExplosionsLightCurves::startTime)
        .validate([](const ExplosionsLightCurves& e) -> std::string {
            // Update divides by this value.
            return e.GraphTimeMultiplier > 0 ? std::string() : "GraphTimeMultiplier must be above 0";
        });
}

void ExplosionsLightCurves::Awake() {
    lightSource = GetComponent<Light>();
    if (lightSource) lightSource->intensity = LightCurve.Evaluate(0);
}

void ExplosionsLightCurves::OnEnable() {
    startTime = Time::time();
    canUpdate = true;
}

void ExplosionsLightCurves::Update() {
    if (!canUpdate) return;
    const float t = Time::time() - startTime;
    if (lightSource)
        lightSource->intensity = LightCurve.Evaluate(t / GraphTimeMultiplier) * GraphIntensityMultiplier;
    // Tested after the light is written, so the closing frame still counts: with a multiplier of
    // 2, a frame at t = 2.1 samples the curve at 1.05 and then ends the run.
    if (t >= GraphTimeMultiplier) canUpdate = false;
}

SKY_COMPONENT(ExplosionsLightCurves)

}  // namespace sky
