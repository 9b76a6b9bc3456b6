#pragma once
// The help layer of the gameplay scene. On the training run it reveals the
// heads-up display one lesson at a time — altitude, time, minimap, then the
// throttle, each waiting for its OK button (the throttle lesson for the
// lever pushed to half) — and raises the timed hints of the route volumes
// (HelpObj). On every level of theme 1 it shows the heads-up display at the
// start and carries the brake button.
//
// The training stage is the stored "Training": 1 or less runs the first
// lesson sequence, 2 the stars lesson (the game stands still until its OK),
// 3 and more shows the whole display at once. On a training run the parts
// the lessons reveal are hidden when the scene starts, so each lesson shows
// its part for the first time.
//
// All hides are delayed calls on the scaled clock: while the game stands
// still they wait.
#include <string>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class HelpManager : public Component {
public:
    static HelpManager* myScript;

    GameObject* HelpCanvas = nullptr;
    GameObject* Btn_Brake = nullptr;
    GameObject* Panel_Altitude = nullptr;
    GameObject* Panel_Time = nullptr;
    GameObject* ThrottleObj = nullptr;
    GameObject* Collectables_Obj = nullptr;
    GameObject* MapObj = nullptr;
    GameObject* HelpObj_Speed = nullptr;
    GameObject* Btn_OkSpeed = nullptr;
    GameObject* HelpObj_Altitude = nullptr;
    GameObject* Btn_OkAltitude = nullptr;
    GameObject* HelpObj_Time = nullptr;
    GameObject* Btn_OkTime = nullptr;
    GameObject* HelpObj_Radar = nullptr;
    GameObject* Btn_OkRadar = nullptr;
    GameObject* HelpObj_Stars = nullptr;
    GameObject* Btn_OkStars = nullptr;
    GameObject* Throttle_Obj = nullptr;
    GameObject* HelpMObj = nullptr;
    Text* MainText = nullptr;
    std::vector<std::string> Text_ToShow;
    GameObject* WaitHelp = nullptr;
    GameObject* CollectHelp = nullptr;
    GameObject* CheckPOintHelp_obj = nullptr;
    GameObject* LandingHelp_Obj = nullptr;
    GameObject* StarsCollectHelp_Obj = nullptr;
    GameObject* TiltHelp_Obj = nullptr;
    GameObject* TiltSideHelp_Obj = nullptr;
    bool RunOnceA = true;
    // Local x of the minimap panel when it is on the screen, and where it
    // waits off the screen until the minimap lesson on a training run.
    float MapShownX = 548;
    float MapHiddenX = -600;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CheckHelp();
    void off_TotalHelp();
    void Show_AltitudeHelp();
    void Show_TimeHelp();
    void Show_RadarHelp();
    void Show_Throttle();
    void Off_HelpThrottle();
    void StartPlaying();
    void On_Tilt();
    void OFF_Tilt();
    void On_SideTilt();
    void OFF_SideTilt();
    void OnWait_Help();
    void OffWait_Help();
    void OnCollect_Help();
    void OffCollect_Help();
    void OnCheckPoint_help();
    void OffCheckPoint_help();
    void OnLanding_Help();
    void OFFLanding_Help();
    void OffstarHelp();

    static void Describe(TypeInfo<HelpManager>& t);

private:
    void moveMap(float x);
};

}  // namespace sky
