/*
 * Registers the two flags as component fields and exposes the shared myScript pointer as the
 * type's instance.
 */
#include "controls/AxisCheck.h"

namespace sky {

AxisCheck* AxisCheck::myScript = nullptr;

void AxisCheck::Describe(TypeInfo<AxisCheck>& t) {
    t.field("Is_Vertical", &AxisCheck::Is_Vertical)
        .field("Is_Horizontal", &AxisCheck::Is_Horizontal)
        .instance(&AxisCheck::myScript);
}

SKY_COMPONENT(AxisCheck)

}  // namespace sky
