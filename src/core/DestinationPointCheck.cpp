#include "core/DestinationPointCheck.h"

#include <string>

#include "core/LevelManager.h"
#include "core/MidStationHandler.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Partner.h"
#include "flight/AeroplaneController.h"
#include "flight/AirframeSpeed.h"

namespace sky {

DestinationPointCheck* DestinationPointCheck::myScript = nullptr;

namespace {

// The minimap's marker component; a marker that is switched off leaves the
// map for good.
constexpr const char* kMarkerType = "MiniMapMarker";

bool isPlayer(const Collider* other) {
    return other && other->CompareTag("Body");
}

// The forward speed of the aeroplane the collider belongs to (either flight
// model); the flown aeroplane's when the collider's own body tells nothing.
bool speedOf(const Collider* other, float& speed) {
    if (const Rigidbody* rb = other->attachedRigidbody())
        if (AirframeSpeed::forwardSpeed(rb->gameObject(), speed)) return true;
    if (auto* c = other->gameObject()->GetComponentInParent<AeroplaneController>()) {
        speed = c->ForwardSpeed;
        return true;
    }
    if (AirframeSpeed::forwardSpeed(LevelManager::MyPlayer, speed)) return true;
    if (!AeroplaneController::myScript) return false;
    speed = AeroplaneController::myScript->ForwardSpeed;
    return true;
}

// Whether the level controller would take a completion now; without one
// there is nothing to refuse it.
bool completionOpen() {
    return !LevelManager::myScript || LevelManager::myScript->completionOpen();
}

}  // namespace

void DestinationPointCheck::Describe(TypeInfo<DestinationPointCheck>& t) {
    t.field("Is_OnlyOnce", &DestinationPointCheck::Is_OnlyOnce)
        .field("CheckWithStay", &DestinationPointCheck::CheckWithStay)
        .field("ISMidDestination", &DestinationPointCheck::ISMidDestination)
        .instance(&DestinationPointCheck::myScript)
        .validate([](const DestinationPointCheck& d) -> std::string {
            // Without a trigger volume of its own the aeroplane could never reach it.
            for (const Collider* c : d.gameObject()->GetComponents<Collider>())
                if (c->isTrigger()) return {};
            return "a destination needs a trigger collider on its object";
        });
}

void DestinationPointCheck::Start() {
    Is_OnlyOnce = true;
}

void DestinationPointCheck::switchOffMarker() {
    // The marker sits on the destination itself or on a child of it; a
    // destination without one (no minimap in this build) has nothing to hide.
    std::vector<Transform*> todo{transform()};
    while (!todo.empty()) {
        Transform* t = todo.back();
        todo.pop_back();
        if (Component* marker = Partner::findOn(t->gameObject(), kMarkerType))
            if (!Partner::call(marker, "SwitchOff")) marker->setEnabled(false);
        for (Transform* child : t->children()) todo.push_back(child);
    }
}

void DestinationPointCheck::OnTriggerEnter(Collider* other) {
    if (!isPlayer(other)) return;
    if (Is_OnlyOnce && ISMidDestination) {
        // A wreck or a frozen aeroplane does not stop at a station either.
        if (!completionOpen()) return;
        Is_OnlyOnce = false;
        switchOffMarker();
        MidStationHandler::NextStation = gameObject()->name();
        if (LevelManager::myScript) LevelManager::myScript->MidDestination_check();
        // The station's group (its markers, its other volumes) goes with it.
        if (Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
    } else if (Is_OnlyOnce && !CheckWithStay) {
        if (!completionOpen()) return;  // stays armed for the next pass
        Is_OnlyOnce = false;
        switchOffMarker();
        if (LevelManager::myScript) LevelManager::myScript->LevelComplete_Call();
        Log::info("Level Checking From Here");
    }
}

void DestinationPointCheck::OnTriggerStay(Collider* other) {
    if (!isPlayer(other) || !Is_OnlyOnce || !CheckWithStay) return;
    float forward = 0;
    if (!speedOf(other, forward)) return;  // nothing to tell whether it has stopped
    const int speed = static_cast<int>(forward);
    if (speed != 0) return;
    // Frozen by a continue offer is not a stop: refused now, it must still
    // fire once the flight goes on and the aeroplane rests here.
    if (!completionOpen()) return;
    Is_OnlyOnce = false;
    Log::info("speed of body " + std::to_string(speed));
    switchOffMarker();
    if (LevelManager::myScript) LevelManager::myScript->LevelComplete_Call();
}

SKY_COMPONENT(DestinationPointCheck)

}  // namespace sky
