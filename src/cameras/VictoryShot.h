#pragma once
// Where the end-of-level shot's camera waits for this aircraft: beside it,
// a little above, and ahead along its track by LeadSeconds of its speed, so
// an aircraft still flying passes it in mid-shot and one braked to a stop is
// seen from the offset alone. An aircraft without one gets the level's own
// long shot from far off to the side (tuned for the arcade aeroplanes).
#include "engine/scene/TypeInfo.h"
#include "shared/Vector3.h"

namespace sky {

class VictoryShot : public Component {
public:
    // Metres from the aircraft: x to its right (negative: left), y up, z
    // ahead, along its heading with pitch and roll left out. |x|, |z| up to 500, y 0 to 100.
    Vector3 Offset{-30, 5, 10};
    float LeadSeconds = 2;  // seconds of the aircraft's level speed, 0 to 10

    // The camera's world position for the aircraft as it is now.
    Vector3 CameraPoint() const;

    static void Describe(TypeInfo<VictoryShot>& t);
};

}  // namespace sky
