/*
 * Decides when a collision wrecks the player's aeroplane and carries the run on to a continue or a
 * defeat. OnCollisionEnter passes the touched tag to hit, which swaps the model for the blast and
 * schedules Call_CrashLife on the game manager. ContinuePlay undoes the swap; OrbitCamY instead
 * starts a tween that drives SetOrbitCamY and ends in SetOrbitCam, where the defeat is reported.
 */
#include "mission/GroundCheck.h"

#include <array>

#include "cameras/OrbitCam.h"
#include "controls/NumberText.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Partner.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "flight/AeroplaneController.h"
#include "flight/AirframeSpeed.h"

namespace sky {

GroundCheck* GroundCheck::myScript = nullptr;

namespace {

// The count must match the list: a larger one would add empty entries, and an empty tag would then
// pass as a crash surface.
constexpr std::array<std::string_view, 10> kCrashTags = {
    "Ground", "RunWay", "RunWayShip", "Water", "Objects", "Rocks", "Airballon", "SecondHit", "Walls", "Fan"};

bool inPlay() {
    return GameManager::myScript && GameManager::myScript->MyGameState == GameManager::GameState::AtInGame;
}

// Silent without a sound manager (a flight scene started on its own).
void playBlast() {
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_Blast"));
}

void setActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

GameObject* parentOf(const GameObject* o) {
    Transform* p = o ? o->transform()->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

}  // namespace

void GroundCheck::Describe(TypeInfo<GroundCheck>& t) {
    t.field("Model", &GroundCheck::Model)
        .field("ModelBlast", &GroundCheck::ModelBlast)
        .field("Is_OnlyOnce", &GroundCheck::Is_OnlyOnce)
        .field("DefeatReason", &GroundCheck::DefeatReason)
        .operation("ContinuePlay", &GroundCheck::ContinuePlay)
        .operation("OrbitCamY", &GroundCheck::OrbitCamY)
        .operation("OrbitCamYTimeOut", &GroundCheck::OrbitCamYTimeOut)
        .operation("SetOrbitCamY", &GroundCheck::SetOrbitCamY)
        .operation("SetOrbitCam", &GroundCheck::SetOrbitCam)
        .instance(&GroundCheck::myScript)
        .validate([](const GroundCheck& g) -> std::string {
            // With Model directly under the aeroplane, hiding its parent would switch off the
            // aeroplane itself, this component included.
            if (g.Model && g.Model->transform()->parent() == g.transform())
                return "Model must sit under a holder below the aeroplane: its parent is what a crash hides";
            return {};
        });
}

bool GroundCheck::isCrashTag(std::string_view tag) {
    for (std::string_view t : kCrashTags)
        if (t == tag) return true;
    return false;
}

void GroundCheck::Awake() {
    // Read before a crash can detach the blast; ContinuePlay restores these values.
    if (ModelBlast) {
        blastLocalPosition_ = ModelBlast->transform()->localPosition();
        blastLocalRotation_ = ModelBlast->transform()->localRotation();
        blastLocalScale_ = ModelBlast->transform()->localScale();
    }
}

// The controller is asked only when AirframeSpeed has no answer. With neither, the speed is 0 and
// no hit can crash.
float GroundCheck::forwardSpeed() const {
    float speed = 0;
    // A wing-element aircraft carries no controller: its own body tells.
    if (AirframeSpeed::forwardSpeed(gameObject(), speed)) return speed;
    return AeroplaneController::myScript ? AeroplaneController::myScript->ForwardSpeed : 0.0f;
}

void GroundCheck::OnCollisionEnter(const Collision& collision) {
    // The surface is the collider that was touched (a child collider of a
    // moving body carries its own tag).
    const GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    hit(other ? other->tag() : std::string());
}

bool GroundCheck::hit(const std::string& tag) {
    const float speed = forwardSpeed();
    Log::info(tag + " hit " + NumberText::of(speed));
    if (!isCrashTag(tag)) return false;
    // The negated comparison also turns away a NaN speed, which a plain `speed <= kCrashSpeed`
    // would let through.
    if (!(speed > kCrashSpeed) || Is_OnlyOnce || !inPlay()) return false;

    Is_OnlyOnce = true;
    DefeatReason = "Crashed";
    // Detached before the model's holder is hidden; still under the model, the blast would vanish
    // with it.
    if (ModelBlast) {
        ModelBlast->transform()->SetParent(nullptr, true);  // stays at the crash point
        ModelBlast->SetActive(true);
    }
    setActive(parentOf(Model), false);
    playBlast();
    Partner::callLater(GameManager::myScript, "Call_CrashLife", 0.3f);
    return true;
}

// The move needs both a player and a save point, but the rest is restored without them. Only the
// position is set here, not rotation or velocity.
void GroundCheck::ContinuePlay() {
    if (GameObject* player = LevelManager::MyPlayer)
        if (LevelManager::myScript && LevelManager::myScript->SavePointPos)
            player->transform()->setPosition(LevelManager::myScript->SavePointPos->transform()->position());
    Time::setTimeScale(1.0f);
    Is_OnlyOnce = false;
    setActive(parentOf(Model), true);
    if (ModelBlast) {
        // Back where it was under the model, not left at the old crash point,
        // so the next crash explodes on the aeroplane.
        if (Model) ModelBlast->transform()->SetParent(Model->transform(), false);
        // These are local values, so they go on after the re-parenting, when they are measured
        // from the model again.
        ModelBlast->transform()->setLocalPosition(blastLocalPosition_);
        ModelBlast->transform()->setLocalRotation(blastLocalRotation_);
        ModelBlast->transform()->setLocalScale(blastLocalScale_);
        ModelBlast->SetActive(false);
    }
}

void GroundCheck::OrbitCamY() {
    defeatReported_ = false;
    // Without an orbit view the lift still takes its second, then ends the run.
    const float from = OrbitCam::myScript ? OrbitCam::myScript->CameraYOffset : 0.0f;
    // Starting from the current offset avoids a jump: from 10, the linear ease passes 30 halfway
    // through the second.
    ValueAnimation a = ValueAnimation::ValueTo(gameObject(), from, kLiftHeight, 1.0f);
    a.ease = EaseType::linear;
    // Both names must match the operations registered in Describe.
    a.onUpdate = "SetOrbitCamY";
    a.onComplete = "SetOrbitCam";
    if (Tweens::play(a) == 0) SetOrbitCam();  // refused: end the run at once rather than never
}

void GroundCheck::OrbitCamYTimeOut() {
    // Set before the lift, because a refused tween makes OrbitCamY report the defeat before it
    // returns.
    DefeatReason = "TimeOut";
    OrbitCamY();
}

void GroundCheck::SetOrbitCamY(float value) {
    if (OrbitCam::myScript) OrbitCam::myScript->CameraYOffset = value;
}

void GroundCheck::SetOrbitCam() {
    if (OrbitCam::myScript) OrbitCam::myScript->SetCameraActive(false);
    // A repeated call still switches the camera off but reports nothing more until OrbitCamY
    // clears the flag.
    if (defeatReported_) return;
    defeatReported_ = true;
    if (LevelManager::myScript) LevelManager::myScript->Defeat_In(DefeatReason);
}

SKY_COMPONENT(GroundCheck)

}  // namespace sky
