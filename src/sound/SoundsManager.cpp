/*
 * Keeps one manager alive across scene loads and turns field names into audio sources to play or
 * stop. Awake settles which instance stays, and Start then makes that one persistent. Each play or
 * stop request goes from the name to a sound object, then to its AudioSource, with null passed
 * along when either step finds nothing.
 */
#include "sound/SoundsManager.h"

#include "core/MyGamePrefs.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace sky {

SoundsManager* SoundsManager::myScript = nullptr;
// Awake decides by this pointer rather than by myScript, which is also handed to the type
// description.
SoundsManager* SoundsManager::kept_ = nullptr;

void SoundsManager::Describe(TypeInfo<SoundsManager>& t) {
    t.field("Sound_Menu", &SoundsManager::Sound_Menu)
        .field("Sound_Button", &SoundsManager::Sound_Button)
        .field("Sound_Idle", &SoundsManager::Sound_Idle)
        .field("Sound_LC", &SoundsManager::Sound_LC)
        .field("Sound_LF", &SoundsManager::Sound_LF)
        .field("Sound_Blast", &SoundsManager::Sound_Blast)
        .field("Sound_TakeOff", &SoundsManager::Sound_TakeOff)
        .field("Sound_InFlight", &SoundsManager::Sound_InFlight)
        .field("Sound_Ring", &SoundsManager::Sound_Ring)
        .field("Sound_Star", &SoundsManager::Sound_Star)
        .field("Sound_CheckPoint", &SoundsManager::Sound_CheckPoint)
        .operation("PlaySound", &SoundsManager::PlaySound)
        .operation("PlaySoundLoop", &SoundsManager::PlaySoundLoop)
        .operation("StopSound", &SoundsManager::StopSound)
        .instance(&SoundsManager::myScript);
}

void SoundsManager::Awake() {
    // A kept manager that is already destroyed does not count, so this one takes its place.
    if (kept_ && kept_ != this && !kept_->isDestroyed()) {
        // One manager for the whole run: the first one stays.
        myScript = kept_;
        // Returning right after this leaves kept_ and the volume untouched by the duplicate.
        Destroy(gameObject());
        return;
    }
    kept_ = this;
    myScript = this;
    // The player's choice holds from the first sound of the run.
    AudioListener::setVolume(PlayerPrefs::GetString(MyGamePrefs::Sounds) == "false" ? 0.0f : 1.0f);
}

void SoundsManager::Start() {
    // Moved once everything in the start scene is awake: a subtree moved
    // while its scene is still waking would leave its sound sources asleep.
    DontDestroyOnLoad(gameObject());
}

void SoundsManager::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the manager that stays, hence the
    // comparison.
    if (kept_ == this) kept_ = nullptr;
}

AudioSource* SoundsManager::source(const GameObject* sound) {
    return sound ? sound->GetComponent<AudioSource>() : nullptr;
}

GameObject* SoundsManager::sound(std::string_view field) const {
    // Names must match exactly, including case. A new sound needs a line here as well as its field
    // and its entry in Describe, or playing it by name only logs a warning.
    if (field == "Sound_Menu") return Sound_Menu;
    if (field == "Sound_Button") return Sound_Button;
    if (field == "Sound_Idle") return Sound_Idle;
    if (field == "Sound_LC") return Sound_LC;
    if (field == "Sound_LF") return Sound_LF;
    if (field == "Sound_Blast") return Sound_Blast;
    if (field == "Sound_TakeOff") return Sound_TakeOff;
    if (field == "Sound_InFlight") return Sound_InFlight;
    if (field == "Sound_Ring") return Sound_Ring;
    if (field == "Sound_Star") return Sound_Star;
    if (field == "Sound_CheckPoint") return Sound_CheckPoint;
    return nullptr;
}

void SoundsManager::PlaySound(std::string field) {
    // An unknown name, an unset field and an object without an AudioSource all arrive here as null
    // and give the same warning.
    if (AudioSource* s = source(sound(field)))
        s->Play();
    else
        Log::warning("SoundsManager: no sound source for '" + field + "'");
}

void SoundsManager::PlaySoundLoop(std::string field) {
    if (AudioSource* s = source(sound(field))) {
        // The flag stays set on the source; PlaySound and StopSound do not reset it.
        s->loop = true;
        s->Play();
    } else {
        Log::warning("SoundsManager: no sound source for '" + field + "'");
    }
}

void SoundsManager::StopSound(std::string field) {
    // Unlike the play calls, a missing source is passed over without a warning.
    if (AudioSource* s = source(sound(field))) s->Stop();
}

SKY_COMPONENT(SoundsManager)

}  // namespace sky
