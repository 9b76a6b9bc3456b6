#pragma once
// Propeller wash over some strips of a wing: their airflow gains the source
// engine's last thrust, scaled by PropWashStrength, so a running propeller
// keeps the tail surfaces working at low airspeed.
#include <vector>

#include "flight/AircraftAttachment.h"
#include "shared/Vector3.h"

namespace sky {

namespace flight {
class Engine;
}

class PropWash : public AircraftAttachment {
public:
    std::vector<bool> AffectedSections;  // one per wing strip
    flight::Engine* PropWashSource = nullptr;
    float PropWashStrength = 0.01f;  // m/s of wash per newton of thrust

    // The source engine's thrust, or zero without a source.
    Vector3 GetPropWash() const;
    bool affects(int section) const {
        return section >= 0 && section < static_cast<int>(AffectedSections.size()) &&
               AffectedSections[section];
    }

    static void Describe(TypeInfo<PropWash>& t);
};

}  // namespace sky
