#pragma once
// An aeroplane's engine smoke, switched on for the engine-damage level.
#include "engine/scene/TypeInfo.h"

namespace sky {

class SmokeCtrl : public Component {
public:
    static SmokeCtrl* myScript;  // the one made last
    GameObject* SmokeObj = nullptr;

    void OnSmoke();
    void OffSmoke();

    static void Describe(TypeInfo<SmokeCtrl>& t);
};

}  // namespace sky
