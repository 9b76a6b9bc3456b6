#pragma once
// A light: directional (the sun; only its object's rotation counts, shining
// along +z), point (from its position, fading to nothing at `range`) or spot.
// Scene files name the kind "lightType" ("type" names the component).
#include "engine/scene/TypeInfo.h"

namespace sky {

class Light : public Component {
public:
    enum class Type { Directional, Point, Spot };
    enum class Shadows { None, Hard };

    Type type = Type::Directional;
    float intensity = 1;
    float range = 10;      // metres, point and spot
    float spotAngle = 30;  // degrees, spot
    Color color = Color::white();
    Shadows shadows = Shadows::None;

    static void Describe(TypeInfo<Light>& t);
};

}  // namespace sky
