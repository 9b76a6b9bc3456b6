/*
 * Waits until both the level run and its aeroplane exist, then tries a single time to recolour the
 * model with the entry for the chosen hangar slot.
 */
#include "economy/AeroplaneLivery.h"

#include "core/LevelManager.h"
#include "engine/log/Log.h"
#include "engine/scene3d/MeshRenderer.h"

namespace sky {

void AeroplaneLivery::Describe(TypeInfo<AeroplaneLivery>& t) {
    t.field("Liveries", &AeroplaneLivery::Liveries).field("ModelPath", &AeroplaneLivery::ModelPath);
}

void AeroplaneLivery::Update() {
    // Once, as soon as the level run has made the aeroplane (before anything is drawn).
    if (painted_ || !LevelManager::myScript || !LevelManager::MyPlayer) return;
    // Set before the checks below, so a slot without colours or a missing model ends the attempt
    // instead of repeating the warning every frame.
    painted_ = true;
    const int slot = LevelManager::myScript->Selected_Flight;
    if (slot < 1 || slot > static_cast<int>(Liveries.size())) return;
    Transform* model = LevelManager::MyPlayer->transform()->Find(ModelPath);
    auto* r = model ? model->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    if (!r) {
        Log::warning("AeroplaneLivery: the aeroplane has no model at " + ModelPath);
        return;
    }
    // Slots count from 1: slot 3 takes Liveries[2].
    r->colors = Liveries[static_cast<std::size_t>(slot - 1)];
    r->color = Color::white();
}

SKY_COMPONENT(AeroplaneLivery)

}  // namespace sky
