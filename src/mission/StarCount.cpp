/*
 * Reacts to the first "Body" collider to enter the trigger and branches on ISStar to score a star
 * or a checkpoint. The object stays active afterwards: its renderer goes off and Is_OnlyOnce,
 * armed by Start, blocks later entries.
 */
#include "mission/StarCount.h"

#include <string>

#include "core/LevelManager.h"
#include "core/MiniMapMarker.h"
#include "engine/log/Log.h"
#include "engine/scene/Partner.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene3d/MeshRenderer.h"
#include "mission/CheckPlayerPos.h"

namespace sky {

namespace {

GameObject* parentOf(const Component& c) {
    Transform* p = c.transform()->parent();
    return p ? p->gameObject() : nullptr;
}

}  // namespace

void StarCount::Describe(TypeInfo<StarCount>& t) {
    t.field("ISStar", &StarCount::ISStar).field("Is_OnlyOnce", &StarCount::Is_OnlyOnce);
}

void StarCount::Start() {
    // Overrides whatever value the scene holds, so the piece is armed at each start.
    Is_OnlyOnce = true;
}

void StarCount::hide() const {
    if (auto* r = GetComponent<MeshRenderer>()) r->setEnabled(false);
}

void StarCount::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Body") || !Is_OnlyOnce) return;
    // Cleared before any scoring, so a second "Body" collider entering later cannot count again.
    Is_OnlyOnce = false;
    MiniMapMarker* marker = MiniMapMarker::of(gameObject());

    if (ISStar) {
        int count = 0;
        // Without a level manager no star is added and the log shows 0.
        if (LevelManager* lm = LevelManager::myScript) count = ++lm->CollectedStars;
        if (marker) marker->SwitchOff();  // inactive and disabled
        hide();                           // the trigger stays, but no longer counts
        Log::info([&](LogText& t) { t << "Stars : " << count; });
        Partner::call("SoundsManager", "PlaySound", std::string("Sound_Star"));
        return;
    }

    // A static counter, so unlike the star count it rises even without a level manager.
    ++LevelManager::checkPointScore;
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_CheckPoint"));
    if (marker) marker->isActive = false;  // off the map; the component stays enabled
    hide();
    if (LevelManager* lm = LevelManager::myScript; lm && lm->SavePointPos)
        lm->SavePointPos->transform()->setPosition(transform()->position());
    // A checkpoint at the top of the hierarchy has no parent, and this step is skipped.
    if (GameObject* parent = parentOf(*this)) {
        if (auto* label = parent->GetComponent<CheckPlayerPos>()) label->setEnabled(false);
        if (auto* mesh = parent->GetComponent<MeshCollider>()) mesh->setEnabled(false);
    }
}

SKY_COMPONENT(StarCount)

}  // namespace sky
