/*
 * Spins a vehicle's wheels from the per-frame update and swings its doors through tweens started
 * by named operations. The two halves share no state: canRotate gates the wheels alone, so the
 * doors can be moved while the wheels stand still or turn.
 */
#include "mission/BusScript.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace sky {

void BusScript::Describe(TypeInfo<BusScript>& t) {
    t.field("Doors", &BusScript::Doors)
        .field("Wheels", &BusScript::Wheels)
        .field("canRotate", &BusScript::canRotate)
        .field("backward", &BusScript::backward)
        .operation("OpenDoors", &BusScript::OpenDoors)
        .operation("CloseDoors", &BusScript::CloseDoors);
}

void BusScript::Update() {
    if (!canRotate) return;
    const Quaternion turn = wheelStep_.of(Vector3(-5, 0, 0));
    for (GameObject* w : Wheels)
        if (w) w->transform()->Rotate(turn);
}

namespace {

// Turns one door about y (world or local) over 5 s with the default ease.
void swing(GameObject* door, float yAngle, bool local) {
    if (!door) return;
    Vector3 e = local ? door->transform()->localEulerAngles() : door->transform()->eulerAngles();
    // The x and z angles stay as read at the call, so a door keeps its tilt.
    e.y = yAngle;
    ValueAnimation a = ValueAnimation::RotateTo(door, e, 5.0f);
    a.isLocal = local;
    Tweens::play(a);
}

// An index past the end gives null, which swing ignores, so a bus with fewer doors does no harm.
GameObject* door(const std::vector<GameObject*>& doors, std::size_t i) {
    return i < doors.size() ? doors[i] : nullptr;
}

}  // namespace

void BusScript::OpenDoors() {
    swing(door(Doors, 0), -90, false);
    swing(door(Doors, 1), 90, false);
}

void BusScript::CloseDoors() {
    swing(door(Doors, 0), 0, false);
    swing(door(Doors, 1), 0, true);
}

SKY_COMPONENT(BusScript)

}  // namespace sky
