#pragma once
// The air brakes made visible: the panels in `Flaps` (scene objects on the
// aeroplane's model) stand up while the aeroplane's controller has its air
// brakes on and fold away when they are off.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class AeroplaneController;

class AirBrakeFlaps : public Component {
public:
    std::vector<GameObject*> Flaps;

    void Awake() override;
    void Update() override;

    static void Describe(TypeInfo<AirBrakeFlaps>& t);

private:
    AeroplaneController* plane_ = nullptr;
};

}  // namespace sky
