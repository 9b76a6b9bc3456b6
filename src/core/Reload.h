#pragma once
// Restarts the scene it is in, straight away (no loading scene).
#include "engine/scene/TypeInfo.h"

namespace sky {

class Reload : public Component {
public:
    void Call_Reload();

    static void Describe(TypeInfo<Reload>& t);
};

}  // namespace sky
