/*
 * Writes log lines for trigger volumes the wheels enter and changes no game state; one entry can
 * give up to three lines, since the name, the "Ground" tag and the exact name "ControlPoint" are
 * tested separately.
 */
#include "mission/WheelTrigger.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"

namespace sky {

WheelTrigger* WheelTrigger::myScript = nullptr;

void WheelTrigger::Describe(TypeInfo<WheelTrigger>& t) {
    t.instance(&WheelTrigger::myScript);
}

void WheelTrigger::OnTriggerEnter(Collider* other) {
    if (!other) return;
    const std::string& name = other->gameObject()->name();
    Log::info([&](LogText& t) { t << "Coontrol Point Hit " << name; });
    if (other->CompareTag("Ground")) Log::info("Wheels on Ground");
    if (name == "ControlPoint") Log::info("Coontrol Point Hit");
}

SKY_COMPONENT(WheelTrigger)

}  // namespace sky
