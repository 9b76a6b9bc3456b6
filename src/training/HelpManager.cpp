/*
 * Shows and hides the objects of the lessons and hints, one small step per method, with the steps
 * triggered from outside. CheckHelp picks the way in from the stored stage. From the altitude
 * lesson the order is Show_TimeHelp, Show_RadarHelp, Show_Throttle and Off_HelpThrottle; each of
 * these clears the tip of the lesson before it, so a skipped step leaves an old tip on the screen.
 * The stars lesson stops the clock and needs StartPlaying to end it. The tilt and route hints
 * stand apart from this chain and are mostly taken down by an Invoke booked when they are raised.
 */
#include "training/HelpManager.h"

#include "core/MyGamePrefs.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Partner.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace sky {

// Null until Awake has run and again after OnDestroy, so callers have to test it, as HelpObj does.
HelpManager* HelpManager::myScript = nullptr;

namespace {

// Parts left unset in the scene are skipped, so a lesson still runs with the parts it has.
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Read afresh on each call: a stage stored during the scene counts at the next CheckHelp, but does
// not bring back what Start has hidden.
int stage() {
    return PlayerPrefs::GetInt(MyGamePrefs::Training);
}

bool onLevelOne() {
    return PlayerPrefs::GetInt(MyGamePrefs::Selected_Level) == 1;
}

// The sound manager is optional: without it the lessons advance silently.
void sound(const char* field) {
    // Both names are plain text, so a rename on the sound side still compiles here and has to be
    // matched by hand.
    Partner::call("SoundsManager", "PlaySound", std::string(field));
}

}  // namespace

void HelpManager::Describe(TypeInfo<HelpManager>& t) {
    // The Invoke calls below pass method names as text, spelled as in this table. Rename a method,
    // its entry and those strings together.
    t.field("HelpCanvas", &HelpManager::HelpCanvas)
        .field("Btn_Brake", &HelpManager::Btn_Brake)
        .field("Panel_Altitude", &HelpManager::Panel_Altitude)
        .field("Panel_Time", &HelpManager::Panel_Time)
        .field("ThrottleObj", &HelpManager::ThrottleObj)
        .field("Collectables_Obj", &HelpManager::Collectables_Obj)
        .field("MapObj", &HelpManager::MapObj)
        .field("HelpObj_Speed", &HelpManager::HelpObj_Speed)
        .field("Btn_OkSpeed", &HelpManager::Btn_OkSpeed)
        .field("HelpObj_Altitude", &HelpManager::HelpObj_Altitude)
        .field("Btn_OkAltitude", &HelpManager::Btn_OkAltitude)
        .field("HelpObj_Time", &HelpManager::HelpObj_Time)
        .field("Btn_OkTime", &HelpManager::Btn_OkTime)
        .field("HelpObj_Radar", &HelpManager::HelpObj_Radar)
        .field("Btn_OkRadar", &HelpManager::Btn_OkRadar)
        .field("HelpObj_Stars", &HelpManager::HelpObj_Stars)
        .field("Btn_OkStars", &HelpManager::Btn_OkStars)
        .field("Throttle_Obj", &HelpManager::Throttle_Obj)
        .field("HelpMObj", &HelpManager::HelpMObj)
        .field("MainText", &HelpManager::MainText)
        .field("Text_ToShow", &HelpManager::Text_ToShow)
        .field("WaitHelp", &HelpManager::WaitHelp)
        .field("CollectHelp", &HelpManager::CollectHelp)
        .field("CheckPOintHelp_obj", &HelpManager::CheckPOintHelp_obj)
        .field("LandingHelp_Obj", &HelpManager::LandingHelp_Obj)
        .field("StarsCollectHelp_Obj", &HelpManager::StarsCollectHelp_Obj)
        .field("TiltHelp_Obj", &HelpManager::TiltHelp_Obj)
        .field("TiltSideHelp_Obj", &HelpManager::TiltSideHelp_Obj)
        .field("RunOnceA", &HelpManager::RunOnceA)
        .field("MapShownX", &HelpManager::MapShownX)
        .field("MapHiddenX", &HelpManager::MapHiddenX)
        .operation("CheckHelp", &HelpManager::CheckHelp)
        .operation("off_TotalHelp", &HelpManager::off_TotalHelp)
        .operation("Show_AltitudeHelp", &HelpManager::Show_AltitudeHelp)
        .operation("Show_TimeHelp", &HelpManager::Show_TimeHelp)
        .operation("Show_RadarHelp", &HelpManager::Show_RadarHelp)
        .operation("Show_Throttle", &HelpManager::Show_Throttle)
        .operation("Off_HelpThrottle", &HelpManager::Off_HelpThrottle)
        .operation("StartPlaying", &HelpManager::StartPlaying)
        .operation("On_Tilt", &HelpManager::On_Tilt)
        .operation("OFF_Tilt", &HelpManager::OFF_Tilt)
        .operation("On_SideTilt", &HelpManager::On_SideTilt)
        .operation("OFF_SideTilt", &HelpManager::OFF_SideTilt)
        .operation("OnWait_Help", &HelpManager::OnWait_Help)
        .operation("OffWait_Help", &HelpManager::OffWait_Help)
        .operation("OnCollect_Help", &HelpManager::OnCollect_Help)
        .operation("OffCollect_Help", &HelpManager::OffCollect_Help)
        .operation("OnCheckPoint_help", &HelpManager::OnCheckPoint_help)
        .operation("OffCheckPoint_help", &HelpManager::OffCheckPoint_help)
        .operation("OnLanding_Help", &HelpManager::OnLanding_Help)
        .operation("OFFLanding_Help", &HelpManager::OFFLanding_Help)
        .operation("OffstarHelp", &HelpManager::OffstarHelp)
        .instance(&HelpManager::myScript);
}

void HelpManager::Awake() {
    myScript = this;
}

void HelpManager::OnDestroy() {
    // If a newer manager has taken the pointer in its Awake, the removal of the older one must not
    // clear it.
    if (myScript == this) myScript = nullptr;
}

void HelpManager::Start() {
    // A training run reveals these one lesson at a time; every other run
    // keeps the display as the scene has it.
    if (stage() >= 3) return;
    // Stage 2 is hidden here too: CheckHelp brings its two panels back and StartPlaying the
    // throttle.
    show(Panel_Altitude, false);
    show(Panel_Time, false);
    show(ThrottleObj, false);
    // The map is moved aside, not switched off, so it stays active while out of view.
    moveMap(MapHiddenX);
}

// Uses a tween as a setter: with duration 0 it is a jump, and the ease has no path to shape. It
// names x alone, in the parent's space, so the panel's height stays as the scene has it.
void HelpManager::moveMap(float x) {
    if (!MapObj) return;
    ValueAnimation a;
    a.target = MapObj;
    a.quantity = TweenQuantity::PositionX;
    a.isLocal = true;
    a.toValue = x;
    a.duration = 0;
    a.ease = EaseType::easeOutSine;
    Tweens::play(a);
}

// A stored 0 takes the same branch as 1. The altitude lesson is opened here directly, without the
// button sound of Show_AltitudeHelp.
void HelpManager::CheckHelp() {
    const int s = stage();
    if (s <= 1) {
        show(Panel_Altitude, true);
        show(Btn_OkAltitude, true);
        show(HelpObj_Altitude, true);
    } else if (s == 2) {
        show(Panel_Altitude, true);
        show(Collectables_Obj, true);
        show(Panel_Time, true);
        // The throttle stays away while the clock is stopped; StartPlaying brings both back
        // together.
        show(ThrottleObj, false);
        show(Btn_OkStars, true);
        show(HelpObj_Stars, true);
        Time::setTimeScale(0);  // the game stands still until the stars OK
    } else {
        // Start hides nothing from stage 3 on, so these calls matter for parts the scene keeps
        // off, or when the stage has risen since Start.
        show(Panel_Altitude, true);
        show(Panel_Time, true);
        show(ThrottleObj, true);
        show(Collectables_Obj, true);
        moveMap(MapShownX);
    }
}

// No method of this class switches the canvas on again.
void HelpManager::off_TotalHelp() {
    show(HelpCanvas, false);
}

// The way in from the speed lesson, whose tip and button it clears first.
void HelpManager::Show_AltitudeHelp() {
    show(Btn_OkSpeed, false);
    show(HelpObj_Speed, false);
    show(Panel_Altitude, true);
    show(Btn_OkAltitude, true);
    show(HelpObj_Altitude, true);
    sound("Sound_Button");
}

// The altitude tip and its button go but Panel_Altitude stays, so the display fills up from lesson
// to lesson.
void HelpManager::Show_TimeHelp() {
    show(Btn_OkAltitude, false);
    show(HelpObj_Altitude, false);
    show(Panel_Time, true);
    show(Btn_OkTime, true);
    show(HelpObj_Time, true);
    sound("Sound_Button");
}

void HelpManager::Show_RadarHelp() {
    show(Btn_OkTime, false);
    show(HelpObj_Time, false);
    moveMap(MapShownX);
    show(Btn_OkRadar, true);
    show(HelpObj_Radar, true);
    sound("Sound_Idle");
}

void HelpManager::Show_Throttle() {
    show(Btn_OkRadar, false);
    show(HelpObj_Radar, false);
    // Two names that are easy to mix up: ThrottleObj was hidden by Start and stays on after the
    // lesson, while Throttle_Obj is part of the tip that Off_HelpThrottle takes down.
    show(ThrottleObj, true);
    show(Throttle_Obj, true);
    show(HelpMObj, true);
    // Just the first entry is used; an empty list blanks the text instead of reading an entry that
    // is not there.
    if (MainText) MainText->text = Text_ToShow.empty() ? std::string() : Text_ToShow[0];
    sound("Sound_Button");
}

void HelpManager::Off_HelpThrottle() {
    show(Throttle_Obj, false);
    show(HelpMObj, false);
}

// Has to run after the stars lesson: no other method here starts the clock again. The scale
// becomes 1 whatever it was before the stop.
void HelpManager::StartPlaying() {
    show(Btn_OkStars, false);
    show(HelpObj_Stars, false);
    show(ThrottleObj, true);
    Time::setTimeScale(1);
}

// ---- Tilt hints ------------------------------------------------------------

void HelpManager::On_Tilt() {
    if (onLevelOne()) show(TiltHelp_Obj, true);
}

void HelpManager::OFF_Tilt() {
    // Called every frame the aeroplane is high: the stored level is read
    // only while there is still a tip to hide.
    if (TiltHelp_Obj && TiltHelp_Obj->activeSelf() && onLevelOne()) show(TiltHelp_Obj, false);
    // This part does not depend on the level or on a visible tip. Clearing the flag keeps the
    // calls of later frames from booking the side tip again. With a first call at 20 s, the side
    // tip comes at 28 s and goes at 31 s.
    if (RunOnceA) {
        RunOnceA = false;
        Invoke("On_SideTilt", 8.0f);
    }
}

void HelpManager::On_SideTilt() {
    show(TiltSideHelp_Obj, true);
    Invoke("OFF_SideTilt", 3.0f);
}

void HelpManager::OFF_SideTilt() {
    show(TiltSideHelp_Obj, false);
    Log::info("off side tilt");
}

// ---- Route hints -----------------------------------------------------------

void HelpManager::OnWait_Help() {
    show(WaitHelp, true);
    Invoke("OffWait_Help", 6.0f);
}
// A method of its own because Invoke is given a name and a delay, not a piece of code.
void HelpManager::OffWait_Help() {
    show(WaitHelp, false);
}

void HelpManager::OnCollect_Help() {
    show(CollectHelp, true);
    Invoke("OffCollect_Help", 6.0f);
}
void HelpManager::OffCollect_Help() {
    show(CollectHelp, false);
}

void HelpManager::OnCheckPoint_help() {
    show(CheckPOintHelp_obj, true);
    Invoke("OffCheckPoint_help", 3.0f);
}
void HelpManager::OffCheckPoint_help() {
    show(CheckPOintHelp_obj, false);
}

// The two tips end differently: the stars tip goes after 3 seconds, while the landing tip stays
// until OFFLanding_Help, which a volume with landingOffhelp set calls.
void HelpManager::OnLanding_Help() {
    show(LandingHelp_Obj, true);
    show(StarsCollectHelp_Obj, true);
    Invoke("OffstarHelp", 3.0f);
}
void HelpManager::OffstarHelp() {
    show(StarsCollectHelp_Obj, false);
}
void HelpManager::OFFLanding_Help() {
    show(LandingHelp_Obj, false);
}

SKY_COMPONENT(HelpManager)

}  // namespace sky
