/*
 * Counts trigger enter, stay and exit callbacks in separate fields that Describe() registers by
 * name; an entry is logged as well.
 */
#include "engine/stand/TriggerReporter.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"

namespace sky {

void TriggerReporter::Describe(TypeInfo<TriggerReporter>& t) {
    t.field("enterCount", &TriggerReporter::enterCount)
        .field("stayCount", &TriggerReporter::stayCount)
        .field("exitCount", &TriggerReporter::exitCount);
}

// The count rises even when the collider is null; the log then shows "?" for its name.
void TriggerReporter::OnTriggerEnter(Collider* other) {
    ++enterCount;
    Log::info("Trigger " + gameObject()->name() + " entered by " + (other ? other->gameObject()->name() : "?"));
}
void TriggerReporter::OnTriggerStay(Collider*) { ++stayCount; }
void TriggerReporter::OnTriggerExit(Collider*) { ++exitCount; }

SKY_COMPONENT(TriggerReporter)

}  // namespace sky
