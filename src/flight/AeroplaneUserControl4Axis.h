#pragma once
// The pilot of the arcade aeroplane. Every physics step it reads the virtual
// inputs the touch cockpit and the tilt sources write, turns the roll and
// pitch axes (the bank and pitch the player asks for, as fractions of the
// maximum angles) into the remaining error, and hands it all to the
// controller on the same object. The level controller keeps it disabled
// until the task is assigned, so a waiting aeroplane gets no inputs.
#include "engine/scene/TypeInfo.h"

namespace sky {

class AeroplaneController;

class AeroplaneUserControl4Axis : public Component {
public:
    // Degrees the aeroplane banks / pitches at full axis deflection.
    float maxRollAngle = 80;
    float maxPitchAngle = 80;

    AeroplaneController* m_Aeroplane = nullptr;  // found at creation
    float m_Throttle = 0;                        // last "Vertical" read: a throttle rate, not a level
    bool m_AirBrakes = false;                    // "Fire1" held
    float m_Yaw = 0;                             // last "Horizontal" read

    void Awake() override;
    void FixedUpdate() override;

    static void Describe(TypeInfo<AeroplaneUserControl4Axis>& t);
};

}  // namespace sky
