#pragma once
// Two flags kept for the cockpit layout (which stick the player last
// touched). Nothing reads them; the component only holds them.
#include "engine/scene/TypeInfo.h"

namespace sky {

class AxisCheck : public Component {
public:
    static AxisCheck* myScript;

    bool Is_Vertical = false;
    bool Is_Horizontal = false;

    static void Describe(TypeInfo<AxisCheck>& t);
};

}  // namespace sky
