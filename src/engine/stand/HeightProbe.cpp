/*
 * Measures the drop below the object on each fixed step and stores the distance and the name of
 * what was hit. Report() casts no ray itself; it logs the values of the last step.
 */
#include "engine/stand/HeightProbe.h"

#include <cstdio>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace sky {

void HeightProbe::Describe(TypeInfo<HeightProbe>& t) {
    t.field("height", &HeightProbe::height).field("groundName", &HeightProbe::groundName).operation("Report", &HeightProbe::Report);
}

void HeightProbe::FixedUpdate() {
    RaycastHit hit;
    if (Physics::Raycast(transform()->position(), Vector3::down(), hit)) {
        height = hit.distance;
        groundName = hit.collider ? hit.collider->gameObject()->name() : std::string();
    } else {
        height = -1;
        groundName.clear();
    }
}

void HeightProbe::Report() {
    char line[96];
    // snprintf cuts a long ground name to fit the buffer and still terminates it.
    std::snprintf(line, sizeof line, "Height above %s: %.2f", groundName.empty() ? "nothing" : groundName.c_str(), height);
    Log::info(line);
}

SKY_COMPONENT(HeightProbe)

}  // namespace sky
