#include "core/GameManager.h"

#include <cmath>

#include "core/AdPageEvent.h"
#include "core/AdRewardVideo.h"
#include "core/LevelManager.h"
#include "core/LoadingManager.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Partner.h"
#include "engine/scene/PartnerSlot.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flight/AeroplaneAudio.h"
#include "flight/AeroplaneController.h"
#include "flight/Aircraft.h"
#include "flight/AirframeSpeed.h"

namespace sky {

GameManager* GameManager::myScript = nullptr;

namespace {

constexpr const char* kCountdownTween = "CrashCountdown";
constexpr int kSpeedEffectFrom = 250;
constexpr int kLowAltitude = 200;  // at or below: hard shadows and a near far plane
constexpr float kLowFarClip = 10000.0f;
constexpr float kHighFarClip = 1000000.0f;

void setActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Truncates towards zero; a value that is not a number reads as 0.
int truncated(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483520.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

// The sound manager plays and stops its sounds by field name.
void playSound(const char* field, bool play) {
    Partner::call("SoundsManager", play ? "PlaySound" : "StopSound", std::string(field));
}

// The flown aeroplane when it is a wing-element aircraft (no arcade controller).
const Aircraft* wingElementPlayer() {
    GameObject* p = LevelManager::MyPlayer;
    return p && !AirframeSpeed::isArcade(p) ? p->GetComponent<Aircraft>() : nullptr;
}

const AeroplaneController* playerController() {
    if (GameObject* p = LevelManager::MyPlayer)
        if (auto* c = p->GetComponent<AeroplaneController>()) return c;
    return AeroplaneController::myScript;
}

void setPlayerKinematic(bool on) {
    if (GameObject* p = LevelManager::MyPlayer)
        if (auto* rb = p->GetComponent<Rigidbody>()) rb->setIsKinematic(on);
}

void stopTimer(bool stopped) {
    Partner::set(Partner::find("TimerScript"), "Is_Stop", stopped);
}

}  // namespace

void GameManager::Describe(TypeInfo<GameManager>& t) {
    t.field("Text_Speed", &GameManager::Text_Speed)
        .field("Text_Altitude", &GameManager::Text_Altitude)
        .field("Text_Collectable", &GameManager::Text_Collectable)
        .field("mg_LifeObj", &GameManager::mg_LifeObj)
        .field("mg_HealthObj", &GameManager::mg_HealthObj)
        .enumField("MyGameState", &GameManager::MyGameState, {"AtInGame", "AtPause", "AtLevelC", "AtLevelF"})
        .field("myFUnImage", &GameManager::myFUnImage)
        .field("Clouds", &GameManager::Clouds)
        .field("AllCoinsTxet", &GameManager::AllCoinsTxet)
        .field("myspeed", &GameManager::myspeed)
        .field("AirEffect", &GameManager::AirEffect)
        .operation("UpdateCollectText", &GameManager::UpdateCollectText)
        .operation("UpDateCoinsText", &GameManager::UpDateCoinsText)
        .operation("Call_AddLife", &GameManager::Call_AddLife)
        .operation("Call_CrashLife", &GameManager::Call_CrashLife)
        .operation("rundFun", &GameManager::rundFun)
        .operation("On_BtnClick", &GameManager::On_BtnClick)
        .operation("WatchToContinue", &GameManager::WatchToContinue)
        .operation("WatchToContinueTime", &GameManager::WatchToContinueTime)
        .operation("Cancel_VideoAd", &GameManager::Cancel_VideoAd)
        .operation("Cancel_CrashVideoAd", &GameManager::Cancel_CrashVideoAd)
        .operation("After_VideoSuccess", &GameManager::After_VideoSuccess)
        .operation("After_CrashVideoSuccess", &GameManager::After_CrashVideoSuccess)
        .operation("ShareNow", &GameManager::ShareNow)
        .operation("Call_Home", &GameManager::Call_Home)
        .operation("Call_HomeFromLC", &GameManager::Call_HomeFromLC)
        .operation("Call_Next", &GameManager::Call_Next)
        .operation("Call_Retry", &GameManager::Call_Retry)
        .instance(&GameManager::myScript);
}

void GameManager::Start() {
    playSound("Sound_Menu", false);
    playSound("Sound_Idle", true);
    setActive(Clouds, true);
}

// ---- Heads-up display --------------------------------------------------

void GameManager::LateUpdate() {
    const LevelManager* level = LevelManager::myScript;
    if (!level || !level->Is_LevelStarted) return;
    float speed = 0, height = 0;
    if (const Aircraft* wings = wingElementPlayer()) {
        // A wing-element aircraft: its own forward speed, and its altimeter's feet.
        AirframeSpeed::forwardSpeed(wings->gameObject(), speed);
        height = static_cast<float>(wings->AltitudeValue);
    } else if (const AeroplaneController* plane = playerController()) {
        speed = plane->ForwardSpeed;
        height = plane->Altitude;
    } else {
        return;
    }

    myspeed = truncated(speed);
    if (Text_Speed) Text_Speed->text = std::to_string(myspeed);
    const int altitude = truncated(height);
    if (Text_Altitude) Text_Altitude->text = std::to_string(altitude) + " ft";
    setActive(AirEffect, myspeed >= kSpeedEffectFrom);

    Camera* camera = level->MainCamm;
    // The far plane is the flight's by altitude; the viewpoints that lend the
    // camera their lens every frame must not pull it back in.
    if (camera) camera->farClipPlaneHeld = true;
    if (altitude <= kLowAltitude) {
        QualitySettings::setShadows(QualitySettings::Shadows::HardOnly);
        if (camera) camera->farClipPlane = kLowFarClip;
    } else {
        static PartnerSlot helpManager("HelpManager");  // asked every frame up high
        Partner::call(helpManager.get(), "OFF_Tilt");
        QualitySettings::setShadows(QualitySettings::Shadows::Disable);
        if (camera) camera->farClipPlane = kHighFarClip;
    }
}

void GameManager::UpdateCollectText() {
    if (!Text_Collectable) return;
    const int collected = LevelManager::myScript ? LevelManager::myScript->CollectedRings : 0;
    Text_Collectable->text = std::to_string(collected) + "/" + std::to_string(LevelManager::TotalRings);
}

void GameManager::UpDateCoinsText() {
    const std::string coins = std::to_string(PlayerPrefs::GetInt(MyGamePrefs::Total_Coins));
    for (std::size_t i = 0; i < AllCoinsTxet.size() && i < 4; ++i)
        if (AllCoinsTxet[i]) AllCoinsTxet[i]->text = coins;
}

// ---- Continue offers ---------------------------------------------------

bool GameManager::offerAllowed() const {
    // Only a flight still on can be continued: not over a result page, not
    // twice at once.
    const LevelManager* level = LevelManager::myScript;
    return MyGameState == GameState::AtInGame && !LevelManager::Lfailed && (!level || level->inPlay());
}

void GameManager::Call_AddLife() {
    if (!offerAllowed()) return;
    LevelManager::Lfailed = true;
    AdPageEvent::RunActions(AdPageEvent::PageType::PreLF, PlayerPrefs::GetInt(MyGamePrefs::Selected_Level));
    stopTimer(true);
    setActive(mg_LifeObj, true);
    setPlayerKinematic(true);
    // No time limit: the offer waits for a command or a video result.
}

void GameManager::Call_CrashLife() {
    if (!offerAllowed()) return;
    LevelManager::Lfailed = true;
    Log::info("Crash");
    stopTimer(true);
    setActive(mg_HealthObj, true);
    setPlayerKinematic(true);
    // The wreck's engine is still; a continue brings it back.
    if (AeroplaneAudio* audio = AeroplaneAudio::myScript) {
        engineVolumeBeforeCrash_ = audio->m_AdvancedSetttings.engineMasterVolume;
        audio->m_AdvancedSetttings.engineMasterVolume = 0.0f;
    }
    Invoke("Cancel_CrashVideoAd", kCrashOfferSeconds);

    ValueAnimation ring = ValueAnimation::ValueTo(gameObject(), 1.0f, 0.0f, kCrashOfferSeconds);
    ring.ease = EaseType::linear;
    ring.onUpdate = "rundFun";
    ring.name = kCountdownTween;
    Tweens::play(ring);
}

void GameManager::rundFun(float value) {
    if (myFUnImage) myFUnImage->setFillAmount(value);
}

void GameManager::On_BtnClick(std::string _str) {
    if (_str == "Close")
        Cancel_VideoAd();
    else if (_str == "Closecarshlife")
        Cancel_CrashVideoAd();
    else if (_str == "Continue")
        After_VideoSuccess();
    else if (_str == "ContinueCrash")
        After_CrashVideoSuccess();
}

void GameManager::WatchToContinue() {
    if (!AdRewardVideo::present()) {
        Cancel_CrashVideoAd();
        return;
    }
    showRewardVideoThen(&GameManager::After_CrashVideoSuccess);
    // Not rewarded: the 5 s lapse still ends the offer.
}

void GameManager::WatchToContinueTime() {
    if (!AdRewardVideo::present()) {
        // No video to watch: the time-out offer ends at once, as a time-out.
        Cancel_VideoAd();
        return;
    }
    showRewardVideoThen(&GameManager::After_VideoSuccess);
    // Not rewarded: the offer stays open until "Close".
}

void GameManager::showRewardVideoThen(void (GameManager::*reward)()) {
    GameManager* self = this;
    AdRewardVideo::ShowRewardVideoWithCallback([self, reward](bool rewarded) {
        // A result that arrives after the offer has ended (the lapse came
        // first, or the scene is gone) changes nothing.
        if (!rewarded || GameManager::myScript != self || !LevelManager::Lfailed ||
            self->MyGameState != GameState::AtInGame)
            return;
        (self->*reward)();
    });
}

void GameManager::endFailed(GameObject* popUp, const char* reason) {
    // A flight ends once: a second refusal (both controls, a double press)
    // has nothing left to end.
    if (MyGameState == GameState::AtLevelF) return;
    Time::setTimeScale(1.0f);
    setActive(popUp, false);
    MyGameState = GameState::AtLevelF;
    Partner::call("PlayArea_Tween", "PlayArea_Out");

    // The camera lift rises over the aeroplane and opens the defeat page at
    // its end; without a crash probe the page opens at once.
    Component* probe = LevelManager::playerPart("GroundCheck");
    const bool timeOut = std::string_view(reason) == kTimeOutReason;
    if (probe && !timeOut) Partner::set(probe, "DefeatReason", std::string(reason));
    if (probe && Partner::call(probe, timeOut ? "OrbitCamYTimeOut" : "OrbitCamY")) {
        if (!timeOut) Partner::callLater(probe, "SetOrbitCam", 1.0f);
        return;
    }
    if (LevelManager::myScript) LevelManager::myScript->Defeat_In(reason);
}

void GameManager::Cancel_VideoAd() {
    endFailed(mg_LifeObj, kTimeOutReason);
}

void GameManager::Cancel_CrashVideoAd() {
    // A refusal before the lapse must not be followed by the lapse itself.
    CancelInvoke("Cancel_CrashVideoAd");
    endFailed(mg_HealthObj, kCrashReason);
}

void GameManager::resume(GameObject* popUp) {
    CancelInvoke("Cancel_CrashVideoAd");
    LevelManager::Lfailed = false;
    setPlayerKinematic(false);
    Time::setTimeScale(1.0f);
    setActive(popUp, false);
}

void GameManager::After_VideoSuccess() {
    Log::info("Suucess");
    resume(mg_LifeObj);
    Partner::set(Partner::find("TimerScript"), "TimerTimeInSec", kTimeOutContinueSeconds);
    stopTimer(false);
}

void GameManager::After_CrashVideoSuccess() {
    resume(mg_HealthObj);
    Tweens::stop(gameObject(), kCountdownTween);
    stopTimer(false);
    Partner::call(LevelManager::playerPart("GroundCheck"), "ContinuePlay");
    if (AeroplaneAudio* audio = AeroplaneAudio::myScript; audio && engineVolumeBeforeCrash_ >= 0)
        audio->m_AdvancedSetttings.engineMasterVolume = engineVolumeBeforeCrash_;
    engineVolumeBeforeCrash_ = -1;
}

void GameManager::ShareNow() {
    if (!AdRewardVideo::FacebookShare(0)) Log::info("GameManager: no ad manager, nothing to share through");
}

// ---- Leaving the flight ------------------------------------------------

void GameManager::backToMenu() {
    playSound("Sound_Button", true);
    MenuManager::ComingForUpgrade = true;
    LoadingManager::LoadThroughLoading(LoadingManager::kMenu);
}

void GameManager::Call_Home() {
    backToMenu();
}
void GameManager::Call_HomeFromLC() {
    backToMenu();
}
void GameManager::Call_Next() {
    backToMenu();
}
void GameManager::Call_Retry() {
    backToMenu();
}

SKY_COMPONENT(GameManager)

}  // namespace sky
