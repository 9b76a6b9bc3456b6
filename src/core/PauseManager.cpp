#include "core/PauseManager.h"

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/LoadingManager.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "engine/ads/AdNetworkService.h"
#include "engine/audio/AudioListener.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"

namespace sky {

PauseManager* PauseManager::myScript = nullptr;

namespace {
// The listener's volume from the stored switch: "false" is silence.
void restoreVolume(const std::string& stored) {
    AudioListener::setVolume(stored == "false" ? 0.0f : 1.0f);
}
}  // namespace

void PauseManager::Describe(TypeInfo<PauseManager>& t) {
    t.field("PausePage", &PauseManager::PausePage)
        .operation("Pause_In", &PauseManager::Pause_In)
        .operation("Pause_Out", &PauseManager::Pause_Out)
        .operation("Call_Home", &PauseManager::Call_Home)
        .operation("Call_Retry", &PauseManager::Call_Retry)
        .operation("makeTimeScale", &PauseManager::makeTimeScale)
        .instance(&PauseManager::myScript);
}

bool PauseManager::changedThisFrame() const {
    return changedAtFrame_ == Time::frameCount();
}

void PauseManager::Update() {
    const bool toggle = Input::GetKeyDown(KeyCode::P), focusLost = Input::focusLost();
    if (!toggle && !focusLost) return;
    // An ad on the screen holds the game paused itself and gives it back as it was.
    if (const AdNetworkService* ads = AdNetworkService::current(); ads && ads->showing()) return;
    // P is one key for both ways; a click or the back key that already
    // opened or closed the page this frame wins over it.
    if (toggle && !changedThisFrame()) {
        if (paused_)
            Pause_Out();
        else
            Pause_In();
    }
    // A player who switches away from the window finds the flight paused.
    if (focusLost) Pause_In();
}

void PauseManager::Pause_In() {
    if (paused_) return;
    if (GameManager* gm = GameManager::myScript; gm && gm->MyGameState != GameManager::GameState::AtInGame)
        return;
    paused_ = true;
    changedAtFrame_ = Time::frameCount();
    Log::info("Pause");
    if (PausePage) PausePage->SetActive(true);
    AudioListener::setVolume(0);
    Invoke("makeTimeScale", kFreezeDelay);
}

void PauseManager::makeTimeScale() {
    Time::setTimeScale(0);
}

void PauseManager::leave() {
    CancelInvoke("makeTimeScale");
    Time::setTimeScale(1);
    if (paused_) changedAtFrame_ = Time::frameCount();
    paused_ = false;
}

void PauseManager::Pause_Out() {
    leave();
    if (PausePage) PausePage->SetActive(false);
    restoreVolume(PlayerPrefs::GetString(MyGamePrefs::Sounds));
}

void PauseManager::Call_Home() {
    leave();
    MenuManager::ComingForUpgrade = true;
    LoadingManager::LoadThroughLoading(LoadingManager::kMenu);
    restoreVolume(PlayerPrefs::GetString(MyGamePrefs::Sounds, "false"));
}

void PauseManager::Call_Retry() {
    leave();
    if (PausePage) PausePage->SetActive(false);
    if (LevelManager* lm = LevelManager::myScript) lm->Defeat_In("Try Again");
    restoreVolume(PlayerPrefs::GetString(MyGamePrefs::Sounds));
}

SKY_COMPONENT(PauseManager)

}  // namespace sky
