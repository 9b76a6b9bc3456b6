#pragma once
// The in-flight game manager: the heads-up display (speed, altitude, rings,
// wallet), the flight state the landing checks, the timer, crash detection
// and the minimap read, the two continue offers (time-out and crash) that a
// rewarded video can redeem, and the result pages' way back to the menu.
//
// Partners above the game core (level timer, crash probe and its camera
// lift, in-flight overlay, tutorial, sound manager) are reached through
// Partner by type name; the ad manager through AdRewardVideo. Each is
// skipped when absent.
#include <string>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Image;
class Text;

class GameManager : public Component {
public:
    enum class GameState { AtInGame = 0, AtPause = 1, AtLevelC = 2, AtLevelF = 3 };

    // What the flight's end reports to the defeat page.
    static constexpr const char* kCrashReason = "Crashed";
    static constexpr const char* kTimeOutReason = "TimeOut";
    // Seconds the crash offer stays open unless redeemed.
    static constexpr float kCrashOfferSeconds = 5.0f;
    // Seconds a redeemed time-out gives back.
    static constexpr float kTimeOutContinueSeconds = 30.0f;

    static GameManager* myScript;

    Text* Text_Speed = nullptr;
    Text* Text_Altitude = nullptr;
    Text* Text_Collectable = nullptr;    // its parent group hides when the level has no rings
    GameObject* mg_LifeObj = nullptr;    // the time-out continue pop-up
    GameObject* mg_HealthObj = nullptr;  // the crash continue pop-up
    GameState MyGameState = GameState::AtInGame;
    Image* myFUnImage = nullptr;  // the crash pop-up's countdown ring
    GameObject* Clouds = nullptr;
    std::vector<Text*> AllCoinsTxet;  // wallet displays; the first four are refreshed
    int myspeed = 0;                  // last speed shown
    GameObject* AirEffect = nullptr;  // speed effect, shown from 250 up

    static void Describe(TypeInfo<GameManager>& t);

    void Start() override;
    void LateUpdate() override;

    void UpdateCollectText();
    void UpDateCoinsText();

    void Call_AddLife();
    void Call_CrashLife();
    void rundFun(float value);
    void On_BtnClick(std::string _str);

    void WatchToContinue();
    void WatchToContinueTime();
    void Cancel_VideoAd();
    void Cancel_CrashVideoAd();
    void After_VideoSuccess();
    void After_CrashVideoSuccess();
    void ShareNow();

    void Call_Home();
    void Call_HomeFromLC();
    void Call_Next();
    void Call_Retry();

private:
    // Shows a rewarded video; `reward` runs only if it rewards while this
    // manager still holds the failed level the offer was made for.
    void showRewardVideoThen(void (GameManager::*reward)());
    // Refusal or lapse of an offer: the flight ends failed and the defeat
    // page opens with `reason` after the camera lift.
    void endFailed(GameObject* popUp, const char* reason);
    // Whether a continue offer may open now.
    bool offerAllowed() const;
    // Closes an offer and lets the aeroplane fly on.
    void resume(GameObject* popUp);
    void backToMenu();

    float engineVolumeBeforeCrash_ = -1;  // the engine's master volume, kept while a crash offer is open
};

}  // namespace sky
