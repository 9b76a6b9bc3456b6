/*
 * Reacts once to the aeroplane's body entering the trigger, then takes one of two paths: a timer
 * ring extends the countdown, a plain ring raises the level manager's count, refreshes the display
 * and sets off the star.
 */
#include "mission/RingCount.h"

#include <string>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "engine/scene/Partner.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "mission/StarAnim.h"
#include "mission/TimerScript.h"

namespace sky {

void RingCount::Describe(TypeInfo<RingCount>& t) {
    t.field("Is_timer", &RingCount::Is_timer).field("Is_OnlyOnce", &RingCount::Is_OnlyOnce);
}

void RingCount::Start() {
    Is_OnlyOnce = true;
}

void RingCount::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Body") || !Is_OnlyOnce) return;
    // Disarmed before anything else, so a second "Body" collider cannot count the ring twice.
    Is_OnlyOnce = false;
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_Ring"));
    GameObject* ring = transform()->parent() ? transform()->parent()->gameObject() : nullptr;

    if (Is_timer) {
        if (ring) ring->SetActive(false);
        if (TimerScript::myScript) TimerScript::myScript->TimerTimeInSec += kTimerBonus;
        return;
    }

    int count = 0;
    // Raised before UpdateCollectText is called, so the new total is already in place. Without a
    // level manager the log shows 0.
    if (LevelManager* lm = LevelManager::myScript) count = ++lm->CollectedRings;
    Partner::call(GameManager::myScript, "UpdateCollectText");
    if (ring) ring->SetActive(false);
    Log::info([&](LogText& t) { t << "Ring : " << count; });
    if (StarAnim::mee) StarAnim::mee->callstar();
}

SKY_COMPONENT(RingCount)

}  // namespace sky
