#pragma once
// One full turn about z over 15 s, once, from the angles it had when it
// started (a beacon, a sign turning once as the scene opens).
#include "engine/scene/TypeInfo.h"

namespace sky {

class Rotate : public Component {
public:
    Vector3 angle;  // world angles, degrees; z is animated

    void Start() override;
    void Step(float z);

    static void Describe(TypeInfo<Rotate>& t);
};

}  // namespace sky
