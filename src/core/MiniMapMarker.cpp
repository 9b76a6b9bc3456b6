#include "core/MiniMapMarker.h"

#include <algorithm>

#include "core/GameManager.h"

namespace sky {

namespace {

std::vector<MiniMapMarker*>& registry() {
    static std::vector<MiniMapMarker*> markers;
    return markers;
}

}  // namespace

void MiniMapMarker::Describe(TypeInfo<MiniMapMarker>& t) {
    t.enumField("Kind", &MiniMapMarker::Kind, {"Destination", "Ring", "Star", "Checkpoint"})
        .field("isActive", &MiniMapMarker::isActive)
        .field("Icon", &MiniMapMarker::Icon)
        .operation("SwitchOff", &MiniMapMarker::SwitchOff)
        .operation("SetMarkerActive", &MiniMapMarker::SetMarkerActive);
}

const std::vector<MiniMapMarker*>& MiniMapMarker::all() {
    return registry();
}

MiniMapMarker* MiniMapMarker::of(const GameObject* object) {
    if (!object || object->isDestroyed()) return nullptr;
    return object->GetComponentInChildren<MiniMapMarker>(true);
}

void MiniMapMarker::Awake() {
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void MiniMapMarker::OnDisable() {
    // Hidden at once, not only at the minimap's next drawing.
    if (Icon) Icon->SetActive(false);
}

void MiniMapMarker::OnDestroy() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // An icon the minimap made for this marker goes with it; one authored in
    // the scene belongs to the scene.
    if (Icon && madeIcon_ && !Icon->isDestroyed()) Destroy(Icon);
}

void MiniMapMarker::SwitchOff() {
    isActive = false;
    setEnabled(false);
}

bool MiniMapMarker::shown() const {
    if (!isActive || !isActiveAndEnabled()) return false;
    // Without a game manager nothing says the flight is on.
    return GameManager::myScript && GameManager::myScript->MyGameState == GameManager::GameState::AtInGame;
}

SKY_COMPONENT(MiniMapMarker)

}  // namespace sky
