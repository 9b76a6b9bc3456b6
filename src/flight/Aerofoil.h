#pragma once
// Section characteristics of a wing: lift, drag and pitching-moment
// coefficients against the signed angle of attack in degrees. A component so
// several wings can share one (a wing names the object that holds it).
#include "engine/scene/TypeInfo.h"
#include "shared/ResponseCurve.h"

namespace sky {

class Aerofoil : public Component {
public:
    ResponseCurve CL;
    ResponseCurve CD;
    ResponseCurve CM;  // positive pitches the leading edge up

    static void Describe(TypeInfo<Aerofoil>& t);
};

}  // namespace sky
