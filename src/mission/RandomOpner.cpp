/*
 * Plays the boarding scene as a timed routine around one bus. Start comes first: it picks the bus
 * and switches it on. StartBus then ends any earlier run, sets cameras and passengers, and
 * launches boarding(), which steps through fades, drive and hand-over between waits. The routine's
 * handle in myroutine is what running() tests and StopIt uses to cut the scene short.
 */
#include "mission/RandomOpner.h"

#include "cameras/FollowCameraBus.h"
#include "core/AlphaScript.h"
#include "core/LevelManager.h"
#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "mission/BusScript.h"
#include "mission/CharacterAnimSelector.h"

namespace sky {

RandomOpner* RandomOpner::mee = nullptr;

void RandomOpner::Describe(TypeInfo<RandomOpner>& t) {
    t.field("MyBuses", &RandomOpner::MyBuses)
        .field("randomm", &RandomOpner::randomm)
        .field("CamObj", &RandomOpner::CamObj)
        .field("FObj", &RandomOpner::FObj)
        .field("MainCam", &RandomOpner::MainCam)
        .field("AlphaObj", &RandomOpner::AlphaObj)
        .field("AllChars", &RandomOpner::AllChars)
        .field("P1Pos", &RandomOpner::P1Pos)
        .field("p2pos", &RandomOpner::p2pos)
        .field("p3pos", &RandomOpner::p3pos)
        .field("p4pos", &RandomOpner::p4pos)
        .field("p5pos", &RandomOpner::p5pos)
        .field("p6pos", &RandomOpner::p6pos)
        .field("PassengerGroup", &RandomOpner::PassengerGroup)
        .property<bool>(
            "Running", [](const RandomOpner& r) { return r.running(); }, [](RandomOpner&, const bool&) {})
        .operation("StartBus", &RandomOpner::StartBus)
        .operation("StopIt", &RandomOpner::StopIt)
        .instance(&RandomOpner::mee);
}

void RandomOpner::Start() {
    mee = this;
    if (MyBuses.empty()) {
        Log::error("RandomOpner: the scene has no buses; the boarding scene cannot play");
        return;
    }
    randomm = Random::Range(0, static_cast<int>(MyBuses.size()));
    GameObject* chosen = bus();
    if (!chosen) {
        Log::error("RandomOpner: bus " + std::to_string(randomm) + " is missing");
        return;
    }
    chosen->SetActive(true);
    if (CamObj) CamObj->transform()->SetParent(chosen->transform(), false);
}

void RandomOpner::OnDestroy() {
    // Cleared only if it still points here, so an instance that has started since keeps its place.
    if (mee == this) mee = nullptr;
}

GameObject* RandomOpner::bus() const {
    // randomm is a public, registered field, so it is checked on every call. An empty list yields
    // null too, since 0 >= 0.
    if (randomm < 0 || randomm >= static_cast<int>(MyBuses.size())) return nullptr;
    return MyBuses[static_cast<std::size_t>(randomm)];
}

bool RandomOpner::running() const {
    // 0 means no routine was started or the last one was finished or stopped; a non-zero handle is
    // still checked with Routines.
    return myroutine != 0 && Routines::isRunning(myroutine);
}

void RandomOpner::StartBus() {
    GameObject* chosen = bus();
    if (!chosen) {
        Log::error("RandomOpner: no bus to start the boarding scene with");
        return;
    }
    // A boarding already under way gives way to the new one (never two drives at once).
    StopIt();
    // Undoes the previous drive. This comes before sendPassengers, which reads the bus's height,
    // and it is also where the drive begins if there is no aeroplane to line up with.
    chosen->transform()->setLocalPosition(Vector3(0, 0, 0));
    // At a level's start the gameplay camera still shows the aeroplane behind
    // the task pop-up; the boarding is seen through the bus camera.
    if (FObj) FObj->gameObject()->SetActive(true);
    if (MainCam) MainCam->SetActive(false);
    sendPassengers();
    myroutine = StartRoutine(boarding());
}

void RandomOpner::StopIt() {
    // Read before the routine is stopped and the handle zeroed; afterwards running() would be
    // false and the overlay would never be cleared.
    const bool wasRunning = running();
    if (myroutine != 0) StopRoutine(myroutine);
    myroutine = 0;
    // Stopped while the screen is faded out (the first half second, or the
    // fade before the hand-over), nothing would ever clear it again: the
    // flight would go on behind a black screen.
    if (wasRunning) fade(0, 0.2f);
}

// Delay is reset on each call so that the overlay keeps step with the waits in boarding(). Without
// an overlay the scene runs the same, just unfaded.
void RandomOpner::fade(float alpha, float seconds) {
    if (!AlphaObj) return;
    AlphaObj->AlphaValue = alpha;
    AlphaObj->TimeInSec = seconds;
    AlphaObj->Delay = 0;
    AlphaObj->AlphFade();
}

// i must be below 6 and is not checked here; both callers stop their loops at six.
const Vector3& RandomOpner::stand(std::size_t i) const {
    const Vector3* stands[] = {&P1Pos, &p2pos, &p3pos, &p4pos, &p5pos, &p6pos};
    return *stands[i];
}

void RandomOpner::sendPassengers() {
    GameObject* plane = LevelManager::MyPlayer;
    GameObject* chosen = bus();
    if (PassengerGroup && plane && chosen) {
        const Vector3 at = plane->transform()->position();
        // Position across the ground comes from the aeroplane, height from the bus, and only the
        // heading is copied, so a pitched or banked aeroplane does not tilt the group.
        PassengerGroup->transform()->setPosition(Vector3(at.x, chosen->transform()->position().y, at.z));
        PassengerGroup->transform()->setEulerAngles(Vector3(0, plane->transform()->eulerAngles().y, 0));
    }
    // Each boarding walks the passengers from their stands to the door, the
    // replay after a mid-station too (the end of the last one stood them still).
    for (std::size_t i = 0; i < AllChars.size() && i < 6; ++i) {
        GameObject* c = AllChars[i];
        if (!c) continue;
        // A PassengerFigure switches itself off when it steps aboard, so it has to be switched on
        // again before it can walk.
        c->SetActive(true);
        c->transform()->setLocalPosition(stand(i));
        if (auto* pose = c->GetComponent<CharacterAnimSelector>()) {
            pose->SetAllStateFalse();
            pose->walk = true;
            pose->ChangeState();
        }
    }
}

void RandomOpner::handOver() {
    LevelManager* lm = LevelManager::myScript;
    if (!lm) return;
    if (LevelManager::ISDestinTemp)
        lm->StartPlane();
    else
        lm->AssignLevelTask();
}

Routine RandomOpner::boarding() {
    // Not checked for null here: StartBus has already made sure there is a bus.
    GameObject* chosen = bus();
    if (FObj) FObj->ChangeTarget();
    fade(1, 0.01f);
    co_await WaitSeconds{0.5f};

    fade(0, 0.5f);
    if (GameObject* plane = LevelManager::MyPlayer) {
        const Vector3 p = plane->transform()->position();
        // x is matched to the aeroplane while the bus keeps its own height. With the aeroplane at
        // z = 500 the bus starts at 400 and drives to 460, stopping 40 short.
        chosen->transform()->setPosition(Vector3(p.x, chosen->transform()->position().y, p.z - 100));
    }
    if (auto* wheels = chosen->GetComponent<BusScript>()) wheels->canRotate = true;
    ValueAnimation drive;
    drive.target = chosen;
    drive.quantity = TweenQuantity::PositionZ;
    // Taken from the position just set, so it has to follow the move above; with no aeroplane it
    // is still 60 ahead of the bus.
    drive.toValue = chosen->transform()->position().z + 60;
    drive.duration = 6;
    // Delay and duration end the drive 6.5 s from here. The fade to black starts after 6 s and
    // lasts 0.5 s, so the bus keeps moving until the screen is dark.
    drive.delay = 0.5f;
    drive.ease = EaseType::linear;
    drive.name = "vhmove";
    Tweens::play(drive);
    co_await WaitSeconds{6.0f};

    fade(1, 0.5f);
    co_await WaitSeconds{1.0f};

    if (auto* wheels = chosen->GetComponent<BusScript>()) {
        wheels->canRotate = false;
        wheels->backward = false;
    }
    fade(0, 0.5f);
    if (FObj) FObj->gameObject()->SetActive(false);
    if (MainCam) MainCam->SetActive(true);
    handOver();
    // The routine still counts as running during this wait. A StopIt now skips the reset below,
    // but the next StartBus places the passengers afresh.
    co_await WaitSeconds{1.5f};

    for (GameObject* c : AllChars) {
        if (!c) continue;
        c->SetActive(true);
        if (auto* pose = c->GetComponent<CharacterAnimSelector>()) {
            // Walking ends before the positions are set, since a walking figure would move off its
            // stand again. Passengers beyond the sixth are stood still too but have no stand to
            // return to.
            pose->walk = false;
            pose->ChangeState();
        }
    }
    for (std::size_t i = 0; i < AllChars.size() && i < 6; ++i)
        if (AllChars[i]) AllChars[i]->transform()->setLocalPosition(stand(i));
    myroutine = 0;
}

SKY_COMPONENT(RandomOpner)

}  // namespace sky
