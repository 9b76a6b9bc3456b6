/*
 * Rewrites a world label on each update from the distance between the label and the player,
 * leaving the last text in place once the player is gone.
 */
#include "mission/CheckPlayerPos.h"

#include "controls/NumberText.h"
#include "core/LevelManager.h"
#include "engine/ui/WorldText.h"

namespace sky {

void CheckPlayerPos::Describe(TypeInfo<CheckPlayerPos>& t) {
    t.field("Mtext", &CheckPlayerPos::Mtext);
}

std::string CheckPlayerPos::labelFor(float distance) {
    // A distance of 1000 gives 100; 500 gives 0, which is under the lower bound and blanks the
    // label.
    const float d = distance * 0.2f - 100.0f;
    return d >= 0.1f && d <= 1500.0f ? NumberText::of(d) : std::string();
}

void CheckPlayerPos::Update() {
    const GameObject* player = LevelManager::MyPlayer;
    if (!player || player->isDestroyed() || !Mtext) return;
    Mtext->text =
        labelFor(Vector3::Distance(Mtext->transform()->position(), player->transform()->position()));
}

SKY_COMPONENT(CheckPlayerPos)

}  // namespace sky
