#include "core/LevelManager.h"

#include <cmath>

#include "cameras/AutoCam.h"
#include "cameras/VictoryShot.h"
#include "controls/BreakLogic.h"
#include "controls/CrossPlatformInputManager.h"
#include "controls/InputAxisScrollbar.h"
#include "core/AdPageEvent.h"
#include "core/GameManager.h"
#include "core/GamePlatform.h"
#include "core/LevelFullData.h"
#include "core/MyGamePrefs.h"
#include "core/Phase_Tween.h"
#include "core/SelectCountryManager.h"
#include "core/StartCountryManger.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Partner.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene3d/Camera.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "flight/AeroplaneAudio.h"
#include "flight/AeroplaneController.h"
#include "flight/AeroplaneUserControl4Axis.h"
#include "flight/AirframeSpeed.h"
#include "flight/Engine.h"
#include "flight/WheelBreakNew.h"

namespace sky {

LevelManager* LevelManager::myScript = nullptr;
int LevelManager::TotalRings = 0;
bool LevelManager::ISDestinTemp = false;
GameObject* LevelManager::MyPlayer = nullptr;
int LevelManager::checkPointScore = 0;
bool LevelManager::Lfailed = false;

namespace {

// Per-level lists are authored per scene and may be shorter than the levels
// a country has: a missing entry reads as the type's empty value.
template <class T>
T entry(const std::vector<T>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return T{};
    return list[index];
}

GameObject* childAt(const GameObject* holder, int index) {
    if (!holder || index < 0 || index >= holder->transform()->childCount()) return nullptr;
    return holder->transform()->GetChild(index)->gameObject();
}

void setActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

bool isTraining() {
    return PlayerPrefs::GetInt(MyGamePrefs::Training) < 3;
}

// The boarding scene's cameras, through its field table.
GameObject* boardingCamera() {
    return Partner::getObject(Partner::find("RandomOpner"), "FObj");
}
GameObject* boardingMainCamera() {
    return Partner::getObject(Partner::find("RandomOpner"), "MainCam");
}

void setTimerStopped(bool stopped) {
    Partner::set(Partner::find("TimerScript"), "Is_Stop", stopped);
}

void closeTutorial() {
    Partner::call("HelpManager", "off_TotalHelp");
}

// Landing surface per level for the landing themes; null: no landing completes it.
const char* landingSurface(int theme, int level) {
    if (theme == 2) {
        switch (level) {
            case 2:
            case 10:
            case 7:
                return "Ship2";
            case 6:
            case 8:
                return "Ship1";
            default:
                return nullptr;
        }
    }
    if (theme == 3) {
        switch (level) {
            case 2:
            case 7:
                return "Runway2";
            case 9:
                return "Ship1";
            case 10:
                return "Runway1";
            default:
                return nullptr;
        }
    }
    return nullptr;
}

}  // namespace

void LevelManager::Describe(TypeInfo<LevelManager>& t) {
    t.field("Is_Test", &LevelManager::Is_Test)
        .field("Selected_Level", &LevelManager::Selected_Level)
        .field("Selected_Flight", &LevelManager::Selected_Flight)
        .field("Selected_Theme", &LevelManager::Selected_Theme)
        .field("Btn_Start", &LevelManager::Btn_Start)
        .field("ThrottelObj", &LevelManager::ThrottelObj)
        .field("Is_LevelStarted", &LevelManager::Is_LevelStarted)
        .field("Is_LevelCompleted", &LevelManager::Is_LevelCompleted)
        .field("LightsObject", &LevelManager::LightsObject)
        .field("LevelTime", &LevelManager::LevelTime)
        .field("Flights", &LevelManager::Flights)
        .field("LevelPos", &LevelManager::LevelPos)
        .field("HelpPos", &LevelManager::HelpPos)
        .field("HelpLevels", &LevelManager::HelpLevels)
        .field("HelpTask", &LevelManager::HelpTask)
        .field("CountryLevelObj", &LevelManager::CountryLevelObj)
        .field("LevelTask", &LevelManager::LevelTask)
        .field("StarValues", &LevelManager::StarValues)
        .field("TotalStarsInLevel", &LevelManager::TotalStarsInLevel)
        .field("TotalRingsInLevel", &LevelManager::TotalRingsInLevel)
        .field("Victory_Page", &LevelManager::Victory_Page)
        .field("Defeat_Page", &LevelManager::Defeat_Page)
        .field("DefeatMeassageTxt", &LevelManager::DefeatMeassageTxt)
        .field("CollectedStars", &LevelManager::CollectedStars)
        .field("CollectedRings", &LevelManager::CollectedRings)
        .field("RefRigidBody", &LevelManager::RefRigidBody)
        .field("Skip_btn", &LevelManager::Skip_btn)
        .field("SavePointPos", &LevelManager::SavePointPos)
        .field("MainCamm", &LevelManager::MainCamm)
        .field("_LFULLDATA", &LevelManager::_LFULLDATA)
        .field("FlightControls", &LevelManager::FlightControls)
        .field("ApplyBrakes", &LevelManager::ApplyBrakes)
        .operation("StartBusScene", &LevelManager::StartBusScene)
        .operation("SkipIntro", &LevelManager::SkipIntro)
        .operation("AssignLevelTask", &LevelManager::AssignLevelTask)
        .operation("AssignFlightValues2", &LevelManager::AssignFlightValues2)
        .operation("StartPlane", &LevelManager::StartPlane)
        .operation("StopPlane", &LevelManager::StopPlane)
        .operation("StartNextBusScene", &LevelManager::StartNextBusScene)
        .operation("LevelCompleteCheck", &LevelManager::LevelCompleteCheck)
        .operation("LevelCompleteCheck2", &LevelManager::LevelCompleteCheck2)
        .operation("LevelCompleteCheck3", &LevelManager::LevelCompleteCheck3)
        .operation("MidDestination_check", &LevelManager::MidDestination_check)
        .operation("LevelComplete_Call", &LevelManager::LevelComplete_Call)
        .operation("MakeDelayComplete", &LevelManager::MakeDelayComplete)
        .operation("OrbitCamX", &LevelManager::OrbitCamX)
        .operation("SetOrbitCamX", &LevelManager::SetOrbitCamX)
        .operation("SetOrbitCamFalse", &LevelManager::SetOrbitCamFalse)
        .operation("LevelCompleteEffect", &LevelManager::LevelCompleteEffect)
        .operation("CheckLevelComplete_Stuff", &LevelManager::CheckLevelComplete_Stuff)
        .operation("Defeat_In", &LevelManager::Defeat_In)
        // Read-only: the selection decides it; the wing-element altimeter measures from it.
        .property<GameObject*>(
            "StartPoint", [](const LevelManager& l) { return l.startPoint(); },
            [](LevelManager&, GameObject* const&) {})
        .instance(&LevelManager::myScript);
}

// ---- Set-up ------------------------------------------------------------

void LevelManager::Awake() {
    ISDestinTemp = false;
    Lfailed = false;
    checkPointScore = 0;
    TotalRings = 0;
    setActive(Skip_btn, false);
    if (GamePlatform::isAndroid() || !Is_Test) {
        Selected_Theme = PlayerPrefs::GetInt(MyGamePrefs::Selected_Theme);
        Selected_Level = PlayerPrefs::GetInt(MyGamePrefs::Selected_Level);
        Selected_Flight = PlayerPrefs::GetInt(MyGamePrefs::Selected_Flight);
    }
}

int LevelManager::sceneCountry() const {
    const int c = SelectCountryManager::CountryIndex;
    // A country is held when it has a start-point holder with at least one
    // level and a holder for its level objects.
    const bool held = c >= 0 && c < static_cast<int>(LevelPos.size()) && LevelPos[c] &&
                      LevelPos[c]->transform()->childCount() > 0 &&
                      c < static_cast<int>(CountryLevelObj.size()) && CountryLevelObj[c];
    return held ? c : 0;
}

GameObject* LevelManager::startPoint() const {
    return childAt(entry(LevelPos, sceneCountry()), Selected_Level - 1);
}

void LevelManager::checkSelection() {
    selectionChecked_ = true;
    if (Selected_Theme < 1 || Selected_Theme > 3) {
        Log::warning("LevelManager: theme " + std::to_string(Selected_Theme) +
                     " does not exist; judging as theme 1");
        Selected_Theme = 1;
    }
    if (Selected_Flight < 1 || Selected_Flight > static_cast<int>(Flights.size()) ||
        !Flights[Selected_Flight - 1]) {
        Log::warning("LevelManager: aeroplane " + std::to_string(Selected_Flight) +
                     " is not in this scene; flying aeroplane 1");
        Selected_Flight = 1;
    }
    if (sceneCountry() != SelectCountryManager::CountryIndex) {
        Log::warning("LevelManager: country " + std::to_string(SelectCountryManager::CountryIndex) +
                     " has no levels in this scene; using country 0");
    }
    const GameObject* holder = entry(LevelPos, sceneCountry());
    const int levels = holder ? holder->transform()->childCount() : 0;
    if (Selected_Level < 1 || Selected_Level > levels) {
        Log::warning("LevelManager: level " + std::to_string(Selected_Level) +
                     " is not in this scene; flying level 1");
        Selected_Level = 1;
    }
}

void LevelManager::placeOn(const GameObject* point) const {
    if (!MyPlayer || !point) return;
    MyPlayer->transform()->setLocalPosition(point->transform()->localPosition());
    MyPlayer->transform()->setLocalRotation(point->transform()->localRotation());
}

Rigidbody* LevelManager::playerBody() const {
    return MyPlayer ? MyPlayer->GetComponent<Rigidbody>() : nullptr;
}

void LevelManager::showFlightControls(bool on) const {
    // A group, not the objects' active flags: the wing-element panel and the
    // training lessons switch parts of these branches on and off themselves.
    for (GameObject* branch : FlightControls)
        if (CanvasGroup* g = branch ? branch->GetComponent<CanvasGroup>() : nullptr) {
            g->setAlpha(on ? 1.0f : 0.0f);
            g->setInteractable(on);
            g->setBlocksRaycasts(on);
        }
}

void LevelManager::Start() {
    AdPageEvent::RunActions(AdPageEvent::PageType::InGame, PlayerPrefs::GetInt(MyGamePrefs::Selected_Level));
    if (GameObject* s = Partner::getObject(Partner::find("SoundsManager"), "Sound_InFlight"))
        if (auto* src = s->GetComponent<AudioSource>()) src->Stop();
    Lfailed = false;
    checkSelection();

    if (GameObject* tpl = entry(Flights, Selected_Flight - 1)) {
        MyPlayer = Instantiate(*tpl);
        if (Rigidbody* rb = playerBody()) rb->setIsKinematic(false);
        if (auto* pilot = MyPlayer->GetComponent<AeroplaneUserControl4Axis>()) pilot->setEnabled(false);
        MyPlayer->SetActive(true);
    } else {
        Log::error("LevelManager: the scene has no aeroplane templates");
    }

    GameObject* start = startPoint();
    setActive(start, true);
    placeOn(isTraining() ? HelpPos : start);
    TotalRings = entry(TotalRingsInLevel, Selected_Level - 1);
    checkPointScore = 0;
    showFlightControls(false);
}

void LevelManager::OnDestroy() {
    // The aeroplane goes with the scene; nothing may keep pointing at it.
    MyPlayer = nullptr;
}

// ---- Boarding and the task ---------------------------------------------

void LevelManager::StartBusScene() {
    if (!selectionChecked_) checkSelection();
    if (isTraining()) {
        AssignLevelTask();
        return;
    }
    setActive(Skip_btn, true);
    // The start control has done its job: left on screen beside SKIP it
    // would only offer to start the boarding again.
    setActive(Btn_Start, false);
    GameObject* start = startPoint();
    setActive(start, true);
    if (LightsObject && start) {
        LightsObject->transform()->SetParent(start->transform(), false);
        LightsObject->transform()->setLocalPosition(Vector3(0, 0, 0));
        LightsObject->transform()->setLocalEulerAngles(Vector3(0, 0, 0));
    }
    // The template stands in for the aeroplane in the boarding scene (the bus
    // drives up behind it); it lives under an inactive holder, so it is never
    // simulated itself.
    if (GameObject* tpl = entry(Flights, Selected_Flight - 1); tpl && start) {
        tpl->transform()->setLocalPosition(start->transform()->position());
        tpl->transform()->setLocalRotation(start->transform()->localRotation());
        tpl->SetActive(true);
    }
    // Without a boarding scene the skip control starts the flight.
    Partner::call("RandomOpner", "StartBus");
}

void LevelManager::SkipIntro() {
    // Nothing to skip once the flight runs (a training start, or a second
    // skip): the task again would put the aeroplane back on its start point.
    if (Is_LevelStarted) return;
    Partner::call("RandomOpner", "StopIt");
    AssignLevelTask();
}

void LevelManager::AssignLevelTask() {
    if (!selectionChecked_) checkSelection();
    const int country = sceneCountry();
    setActive(Skip_btn, false);
    AutoCam::CanFollow = true;
    setActive(boardingCamera(), false);
    setActive(boardingMainCamera(), true);
    setActive(Btn_Start, false);
    setTimerStopped(false);
    setActive(entry(CountryLevelObj, country), true);

    GameObject* holder = nullptr;
    if (isTraining()) {
        placeOn(HelpPos);
        holder = entry(HelpLevels, Selected_Level - 1);
        setActive(holder, true);
        setActive(childAt(entry(LevelPos, 0), 0), true);
        // The training flight keeps the timer as it is.
    } else {
        GameObject* start = startPoint();
        setActive(start, true);
        placeOn(start);
        holder = childAt(entry(CountryLevelObj, country), Selected_Level - 1);
        setActive(holder, true);
    }
    _LFULLDATA = holder ? holder->GetComponent<LevelFullData>() : nullptr;
    if (!_LFULLDATA)
        Log::warning("LevelManager: level " + std::to_string(Selected_Level) + " has no level data");
    if (_LFULLDATA && !isTraining())
        Partner::set(Partner::find("TimerScript"), "TimerTimeInSec",
                     static_cast<float>(_LFULLDATA->LeveL_Time));

    // The minimap overlay follows the aeroplane once it exists.
    Partner::callWithObject(Partner::find("MiniMap"), "SetPlayer", MyPlayer);
    if (SavePointPos && MyPlayer) SavePointPos->transform()->setPosition(MyPlayer->transform()->position());
    PlayerPrefs::SetInt(MyGamePrefs::PlayingLevel, Selected_Level);

    if (Selected_Theme == 2)
        AssignFlightValues2();
    else if (Selected_Theme == 1)
        Partner::call("HelpManager", "CheckHelp");

    Is_LevelStarted = true;
    TotalRings = _LFULLDATA ? _LFULLDATA->Level_Rings : 0;
    Component* hud = GameManager::myScript;
    if (TotalRings <= 0)
        if (GameObject* ringsText = Partner::getObject(hud, "Text_Collectable"))
            if (Transform* group = ringsText->transform()->parent()) group->gameObject()->SetActive(false);

    if (_LFULLDATA)
        for (GameObject* traffic : _LFULLDATA->DelayAiPlanes) setActive(traffic, true);
    Partner::call(hud, "UpdateCollectText");
    if (MyPlayer)
        if (auto* pilot = MyPlayer->GetComponent<AeroplaneUserControl4Axis>()) pilot->setEnabled(true);
    showFlightControls(true);
}

void LevelManager::AssignFlightValues2() {
    auto* lever = ThrottelObj ? ThrottelObj->GetComponent<Scrollbar>() : nullptr;
    if (Selected_Level == 10) {
        CrossPlatformInputManager::SetAxis("Vertical", 2.0f);
        if (lever) lever->setValue(1.0f);
    } else if (Selected_Level == 7) {
        CrossPlatformInputManager::SetAxis("Vertical", 0.1f);
        if (lever) lever->setValue(0.1f);
        // The smoke shows on the aeroplane being flown; the template is never seen.
        Partner::call(Partner::findOn(MyPlayer, "SmokeCtrl"), "OnSmoke");
        if (auto* throttle = ThrottelObj ? ThrottelObj->GetComponent<InputAxisScrollbar>() : nullptr)
            throttle->IsEngineDamaged = true;
    }
}

void LevelManager::StartPlane() {
    if (BreakLogic::myScript) BreakLogic::myScript->Is_Breaks = false;
    ApplyBrakes = false;
    // The stop held the wheel brakes on every frame; released here too, or the
    // journey would go on with braked wheels under a button that says they
    // are off (and the first tap on it would brake them again).
    if (WheelBreakNew::myScript) WheelBreakNew::myScript->Remove_Break();
    if (MyPlayer && !AirframeSpeed::isArcade(MyPlayer)) Partner::call("WheelBrake", "Remove_Break");
    if (Rigidbody* rb = playerBody()) {
        rb->setConstraints(RigidbodyConstraints::None);
        rb->setIsKinematic(false);
    }
    showFlightControls(true);
}

void LevelManager::StopPlane() {
    if (Rigidbody* rb = playerBody()) rb->setIsKinematic(true);
}

void LevelManager::StartNextBusScene() {
    showFlightControls(false);
    setActive(boardingCamera(), true);
    setActive(boardingMainCamera(), false);
    Partner::call("RandomOpner", "StartBus");
}

// ---- Every frame -------------------------------------------------------

void LevelManager::Update() {
    if (ApplyBrakes) {
        if (WheelBreakNew::myScript) WheelBreakNew::myScript->Apply_Break();
        // A wing-element aircraft's wheels have brakes of their own kind.
        if (MyPlayer && !AirframeSpeed::isArcade(MyPlayer)) Partner::call("WheelBrake", "Apply_Break");
        Partner::set(Partner::find("WheelGroundCheck"), "Is_OnGround", true);
        if (Rigidbody* rb = playerBody()) {
            const Vector3 v = rb->velocity();
            rb->setVelocity(v + (Vector3(0, 0, 0) - v) * std::clamp(Time::deltaTime() * 0.01f, 0.0f, 1.0f));
            if (RefRigidBody) rb->setConstraints(RefRigidBody->constraints());
        }
    }
    if (Is_LevelCompleted || !Is_LevelStarted) return;
    switch (Selected_Theme) {
        case 1:
            LevelCompleteCheck();
            break;
        case 2:
            LevelCompleteCheck2();
            break;
        case 3:
            LevelCompleteCheck3();
            break;
        default:
            break;
    }
}

void LevelManager::LevelCompleteCheck() {
    // Completion comes from the destinations; here the tutorial's brake
    // button shows exactly while the wheels are on the ground.
    bool onGround = false;
    if (!Partner::getBool(wheelProbe_.get(), "Is_OnGround", onGround)) return;
    // Looked up once: reading a reference field by name builds its path.
    if (!tutorialBrakeLooked_) {
        tutorialBrake_ = Partner::getObject(Partner::find("HelpManager"), "Btn_Brake");
        tutorialBrakeLooked_ = true;
    }
    if (tutorialBrake_ && !tutorialBrake_->isDestroyed()) setActive(tutorialBrake_, onGround);
}

void LevelManager::LevelCompleteCheck2() {
    landOn(landingSurface(2, Selected_Level));
}
void LevelManager::LevelCompleteCheck3() {
    landOn(landingSurface(3, Selected_Level));
}

void LevelManager::landOn(const char* surface) {
    if (surface && landingAccepted(surface)) LevelComplete_Call();
}

bool LevelManager::inPlay() const {
    if (resultReported_) return false;
    return !GameManager::myScript || GameManager::myScript->MyGameState == GameManager::GameState::AtInGame;
}

bool LevelManager::completionOpen() const {
    if (Lfailed || !inPlay()) return false;
    // Blown up, with the crash offer still to open (it follows 0.3 s later):
    // a wreck does not finish the level.
    bool crashed = false;
    Partner::getBool(playerPart("GroundCheck"), "Is_OnlyOnce", crashed);
    return !crashed;
}

Component* LevelManager::playerPart(std::string_view typeName) {
    if (GameObject* player = MyPlayer; player && !player->isDestroyed()) {
        std::vector<Transform*> todo{player->transform()};
        while (!todo.empty()) {
            Transform* t = todo.back();
            todo.pop_back();
            if (Component* c = t->gameObject()->GetComponentByTypeName(typeName)) return c;
            for (Transform* child : t->children()) todo.push_back(child);
        }
    }
    return Partner::find(typeName);
}

bool LevelManager::landingAccepted(const std::string& surface) const {
    // Without a game manager there is no state saying the flight is still on.
    if (!GameManager::myScript || !inPlay()) return false;
    float speed = 0;
    if (!AirframeSpeed::forwardSpeed(MyPlayer, speed)) {
        if (!AeroplaneController::myScript) return false;
        speed = AeroplaneController::myScript->ForwardSpeed;
    }
    if (static_cast<int>(speed) > 0) return false;
    const Component* probe = wheelProbe_.get();
    bool onGround = false;
    std::string ground;
    if (!Partner::getBool(probe, "Is_OnGround", onGround) || !onGround) return false;
    return Partner::getString(probe, "GroundName", ground) && ground == surface;
}

// ---- Stations and the end of a flight ----------------------------------

void LevelManager::MidDestination_check() {
    // A station reached after the flight has ended (drifting on after a
    // defeat) opens nothing over the result.
    if (!inPlay()) return;
    const bool ok = entry(TotalRingsInLevel, Selected_Level - 1) == 0 ||
                    static_cast<float>(TotalRings) * 0.5f <= static_cast<float>(CollectedRings);
    ApplyBrakes = true;
    if (ok) {
        Invoke("StopPlane", 1.0f);
        Partner::callLater(Partner::find("MidStationHandler"), "OpenMidComplete", 1.0f);
    } else {
        Invoke("StopPlane", 5.0f);
        Defeat_In("notcollected");
    }
}

void LevelManager::soundEnd(const char* soundField) const {
    closeTutorial();
    if (GameObject* s = Partner::getObject(Partner::find("SoundsManager"), soundField))
        if (auto* src = s->GetComponent<AudioSource>()) src->Play();
    if (AeroplaneAudio* audio = AeroplaneAudio::myScript) {
        audio->m_AdvancedSetttings.engineMasterVolume = 0.0f;
        audio->m_AdvancedSetttings.windMasterVolume = 0.2f;
    }
    // A wing-element aircraft has no such volume: its engines are switched
    // off and no longer take the start button, so they wind down to silence
    // and push no more.
    if (MyPlayer && !AirframeSpeed::isArcade(MyPlayer))
        for (flight::Engine* engine : MyPlayer->GetComponentsInChildren<flight::Engine>()) {
            engine->CurrentEngineState = flight::Engine::EngineState::Off;
            engine->SetControllable(false);
        }
}

void LevelManager::LevelComplete_Call() {
    // Refused while a continue offer is open or the aeroplane is a wreck, and
    // once a result is out: a flight ends once.
    if (!completionOpen()) return;
    if (CollectedRings < TotalRings) {
        ApplyBrakes = true;
        Invoke("StopPlane", 5.0f);
        Defeat_In("notcollected");
        return;
    }
    soundEnd("Sound_LC");

    ApplyBrakes = true;
    if (MainCamm)
        if (Transform* rig = MainCamm->gameObject()->transform()->parent())
            rig->gameObject()->SetActive(false);
    setActive(boardingMainCamera(), false);
    if (GameObject* busCam = boardingCamera()) {
        busCam->SetActive(true);
        const VictoryShot* shot = MyPlayer ? MyPlayer->GetComponent<VictoryShot>() : nullptr;
        if (shot) {
            // An aircraft that brings its own framing (the long shot below
            // suits the arcade aeroplanes only).
            busCam->transform()->SetParent(nullptr, true);
            busCam->transform()->setPosition(shot->CameraPoint());
        } else if (MyPlayer) {
            busCam->transform()->SetParent(MyPlayer->transform(), false);
            busCam->transform()->setLocalPosition(Vector3(0, 0, 0));
            busCam->transform()->setLocalPosition(Vector3(-283, 12, 16));
        }
        busCam->transform()->SetParent(nullptr, true);
        Partner::setObject(Partner::findOn(busCam, "FollowCameraBus"), "LookObj", MyPlayer);
    }

    if (MyPlayer) {
        if (auto* controller = MyPlayer->GetComponent<AeroplaneController>()) controller->setEnabled(false);
        if (auto* pilot = MyPlayer->GetComponent<AeroplaneUserControl4Axis>()) pilot->setEnabled(false);
    }
    Invoke("StopPlane", 5.0f);
    if (AutoCam::myScript) AutoCam::myScript->setEnabled(false);

    resultReported_ = true;
    if (GameManager::myScript) GameManager::myScript->MyGameState = GameManager::GameState::AtLevelC;
    Invoke("MakeDelayComplete", 3.0f);
}

void LevelManager::MakeDelayComplete() {
    Component* overlay = Partner::find("PlayArea_Tween");
    Partner::call(overlay, "PlayArea_Out");
    // The wing-element panel is no part of that overlay; it goes with it.
    showFlightControls(false);
    if (GameObject* eighth = Partner::getObjectAt(overlay, "PlayAreaObjs", 7))
        if (Transform* parent = eighth->transform()->parent()) parent->setPosition(Vector3(1500, 1500, 1500));
    Log::info("Level Completed");
    Is_LevelCompleted = true;
    OrbitCamX();
    Invoke("SetOrbitCamFalse", 1.0f);
    // The level count, the coins and the stars of a win reach the store together.
    PrefsTransaction win;
    CheckLevelComplete_Stuff();
    Partner::call("Rewards_Tween", "PayVictory");
}

void LevelManager::OrbitCamX() {
    float from = 0;
    if (!Partner::getFloat(Partner::find("OrbitCam"), "CameraXOffset", from))
        return;  // no orbit view to swing
    ValueAnimation a = ValueAnimation::ValueTo(gameObject(), from, 25.0f, 1.0f);
    a.ease = EaseType::linear;
    a.onUpdate = "SetOrbitCamX";
    Tweens::play(a);
}

void LevelManager::SetOrbitCamX(float value) {
    Partner::set(Partner::find("OrbitCam"), "CameraXOffset", value);
}

void LevelManager::SetOrbitCamFalse() {
    Partner::call("OrbitCam", "SetCameraActive", false);
    setActive(Victory_Page, true);
    Partner::call("Rewards_Tween", "Victory_In");
}

void LevelManager::CheckLevelComplete_Stuff() {
    Log::info("level Increment arj");
    if (isTraining()) {
        PlayerPrefs::SetInt(MyGamePrefs::Training, 3);  // the training flight earns no level progress
        return;
    }
    if (SceneManager::get().activeSceneName() != "GameplayEurope") return;
    Phase_Tween::ComingFromPlayArea = true;

    const int country = StartCountryManger::StoredIndex;
    const char* levelCount = MyGamePrefs::levelCountKey(country);
    if (!levelCount) {
        // Never into another country's count.
        Log::warning("LevelManager: country " + std::to_string(country) +
                     " has no level count; no progress is stored");
        return;
    }
    // The level actually flown: a stored selection the scene could not hold
    // was flown as level 1, and that is what it counts as.
    int a = PlayerPrefs::GetInt(levelCount);
    if (Selected_Level >= a) {
        a += 1;
        PlayerPrefs::SetInt(levelCount, a);
    }
    // The ninth open level opens the next country, if there is one.
    if (a >= 9)
        if (const char* next = MyGamePrefs::countryKey(country + 1)) PlayerPrefs::SetInt(next, 1);
}

void LevelManager::Defeat_In(std::string _reson) {
    // One result per flight: a second defeat (or one after the victory
    // sequence has started) reports nothing more.
    if (resultReported_) return;
    resultReported_ = true;
    // A lost flight stays lost: the countdown and the crash check stop with
    // the state, so no continue offer can open over the defeat page.
    if (GameManager::myScript) GameManager::myScript->MyGameState = GameManager::GameState::AtLevelF;
    setTimerStopped(true);
    if (DefeatMeassageTxt) {
        if (_reson == "Crashed")
            DefeatMeassageTxt->text = "Oops...your flight was crashed";
        else if (_reson == "notcollected")
            DefeatMeassageTxt->text = "Oops.. you have missed some stars";
        else if (_reson == "TimeOut")
            DefeatMeassageTxt->text = "Oops..Time is out";
    }
    soundEnd("Sound_LF");
    showFlightControls(false);  // nothing left to fly on the defeat page
    AdPageEvent::RunActions(AdPageEvent::PageType::LF, PlayerPrefs::GetInt(MyGamePrefs::Selected_Level));
    setActive(Defeat_Page, true);
}

SKY_COMPONENT(LevelManager)

}  // namespace sky
