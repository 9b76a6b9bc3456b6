#pragma once
// The controller of one flight in the gameplay scene: reads the selection
// (country, level, theme, aeroplane), copies the chosen aeroplane onto the
// level's start point, runs or skips the boarding scene, assigns the task,
// judges completion (themes 1 to 3), handles mid-station stops, brakes the
// aeroplane to a halt, plays the end-of-level shots, opens the result pages
// and writes the level progress.
//
// A stored selection the scene cannot hold (level 0 or 999, an aeroplane
// past the list, a country without a holder or a level count) is replaced by
// the first level, aeroplane or country, with a warning in the log.
//
// The flight's partners in later subsystems (boarding scene, level timer,
// tutorial, sound manager, orbit camera, result pages, landing probe,
// minimap, ad manager) are reached through Partner / AdPageEvent and skipped
// when absent.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/PartnerSlot.h"
#include "engine/scene/TypeInfo.h"
#include "shared/Vector3.h"

namespace sky {

class Camera;
class LevelFullData;
class Rigidbody;
class Text;

class LevelManager : public Component {
public:
    // One flight at a time.
    static LevelManager* myScript;
    static int TotalRings;        // rings required in the running flight
    static bool ISDestinTemp;     // the next boarding scene resumes a journey after a mid-station
    static GameObject* MyPlayer;  // the player's aeroplane, a copy of the selected template
    static int checkPointScore;   // checkpoints passed in this flight
    static bool Lfailed;          // a continue offer is open: completion is ignored

    bool Is_Test = false;  // editor switch: keep the scene's selection off Android
    int Selected_Level = 1;
    int Selected_Flight = 1;
    int Selected_Theme = 1;
    GameObject* Btn_Start = nullptr;
    GameObject* ThrottelObj = nullptr;  // the throttle lever (scroll bar + throttle component)
    bool Is_LevelStarted = false;
    bool Is_LevelCompleted = false;
    GameObject* LightsObject = nullptr;
    std::vector<float> LevelTime;              // per level: reference time, seconds
    std::vector<GameObject*> Flights;          // aeroplane templates, index Selected_Flight - 1
    std::vector<GameObject*> LevelPos;         // per country: child n-1 is level n's start point
    GameObject* HelpPos = nullptr;             // start point of the training flight
    std::vector<GameObject*> HelpLevels;       // per level: training holder with a LevelFullData
    std::vector<std::string> HelpTask;         // per level: training task text
    std::vector<GameObject*> CountryLevelObj;  // per country: child n-1 holds level n
    std::vector<std::string> LevelTask;        // per level: task text
    std::vector<Vector3> StarValues;           // per level: coins of the second (y) and third (z) star
    std::vector<int> TotalStarsInLevel;
    std::vector<int> TotalRingsInLevel;
    GameObject* Victory_Page = nullptr;
    GameObject* Defeat_Page = nullptr;
    Text* DefeatMeassageTxt = nullptr;
    int CollectedStars = 0;
    int CollectedRings = 0;
    Rigidbody* RefRigidBody = nullptr;  // its constraints are copied to the aeroplane while braking
    GameObject* Skip_btn = nullptr;
    GameObject* SavePointPos = nullptr;  // respawn point
    Camera* MainCamm = nullptr;
    LevelFullData* _LFULLDATA = nullptr;
    bool ApplyBrakes = false;
    // The on-screen flight controls (each branch with a CanvasGroup): hidden
    // and untouchable while the aeroplane waits, during a boarding and on the
    // result pages, when they would do nothing; shown once it is released.
    std::vector<GameObject*> FlightControls;

    static void Describe(TypeInfo<LevelManager>& t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartBusScene();
    void SkipIntro();
    void AssignLevelTask();
    void AssignFlightValues2();
    void StartPlane();
    void StopPlane();
    void StartNextBusScene();
    void LevelCompleteCheck();
    void LevelCompleteCheck2();
    void LevelCompleteCheck3();
    void MidDestination_check();
    void LevelComplete_Call();
    void MakeDelayComplete();
    void OrbitCamX();
    void SetOrbitCamX(float value);
    void SetOrbitCamFalse();
    void LevelCompleteEffect() { OrbitCamX(); }
    void CheckLevelComplete_Stuff();
    void Defeat_In(std::string _reson);

    // The level's start point (child Selected_Level - 1 of the country's
    // holder), or null when the scene has none.
    GameObject* startPoint() const;
    // The country index the scene objects are picked with, after the range check.
    int sceneCountry() const;
    // Whether a landing completes the level now: stopped, on the ground, on
    // `surface`, and still in play.
    bool landingAccepted(const std::string& surface) const;
    // Whether the flight is still on: no result (victory or defeat) has been
    // reported and the game manager, if any, says in play. Once a result is
    // out, no second one and no continue offer may follow.
    bool inPlay() const;
    // Whether a completion would be taken now: in play, no continue offer
    // open and the aeroplane not blown up. A destination that is refused
    // stays armed for a later try.
    bool completionOpen() const;
    // A component on the player's aeroplane or below it (the crash probe),
    // else the newest of that type anywhere; null when there is none.
    static Component* playerPart(std::string_view typeName);

private:
    void checkSelection();
    void landOn(const char* surface);
    void placeOn(const GameObject* point) const;
    void soundEnd(const char* soundField) const;
    Rigidbody* playerBody() const;
    void showFlightControls(bool on) const;

    // Set once the selection has been checked against the scene.
    bool selectionChecked_ = false;
    // Set when the completion sequence starts or the defeat page opens.
    bool resultReported_ = false;
    // The tutorial layer's brake button, found at the first completion check.
    GameObject* tutorialBrake_ = nullptr;
    mutable PartnerSlot wheelProbe_{"WheelGroundCheck"};  // read every frame
    bool tutorialBrakeLooked_ = false;
};

}  // namespace sky
