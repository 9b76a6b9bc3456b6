#pragma once
// Marker of the aircraft's centre of mass: every frame the root body's
// centre of mass is put at this object's local position, so it must sit
// directly under the root.
#include "flight/AircraftAttachment.h"

namespace sky {

class CenterOfGravity : public AircraftAttachment {
public:
    GameObject* Parent = nullptr;  // the root object, found at the first frame

    void Start() override;
    void Update() override;

    static void Describe(TypeInfo<CenterOfGravity>& t);
};

}  // namespace sky
