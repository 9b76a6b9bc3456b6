#include "engine/scene3d/Light.h"

namespace sky {

SKY_COMPONENT(Light)

void Light::Describe(TypeInfo<Light>& t) {
    // "type" names the component in scene files, so the kind of light is "lightType".
    t.enumField("lightType", &Light::type, {"Directional", "Point", "Spot"})
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("color", &Light::color)
        .enumField("shadows", &Light::shadows, {"None", "Hard"})
        .validate([](const Light& l) -> std::string {
            if (!(l.intensity >= 0)) return "intensity must not be negative";
            if (!(l.range > 0)) return "range must be positive";
            if (!(l.spotAngle > 0 && l.spotAngle < 180)) return "spotAngle must be within (0, 180)";
            return {};
        });
}

}  // namespace sky
