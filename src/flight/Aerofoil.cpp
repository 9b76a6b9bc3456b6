/*
 * Registers the wing-section component and names its three curves.
 */
#include "flight/Aerofoil.h"

namespace sky {

void Aerofoil::Describe(TypeInfo<Aerofoil>& t) {
    t.field("CL", &Aerofoil::CL).field("CD", &Aerofoil::CD).field("CM", &Aerofoil::CM);
}

SKY_COMPONENT(Aerofoil)

}  // namespace sky
