#pragma once
// Sits on a trigger volume and counts what passes through it; each entry is
// logged as "Trigger <volume> entered by <object>".
#include "engine/scene/TypeInfo.h"

namespace sky {

class TriggerReporter : public Component {
public:
    int enterCount = 0;
    int stayCount = 0;
    int exitCount = 0;

    static void Describe(TypeInfo<TriggerReporter>& t);
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
};

}  // namespace sky
