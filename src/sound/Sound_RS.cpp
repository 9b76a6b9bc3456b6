/*
 * Awake makes sure the preference exists, Start reads it into SoundS and applies it, and
 * CheckSound flips it on each press. The order matters, because Start relies on the default that
 * Awake may have stored.
 */
#include "sound/Sound_RS.h"

#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky {

Sound_RS* Sound_RS::myScript = nullptr;

void Sound_RS::Describe(TypeInfo<Sound_RS>& t) {
    t.field("Prefs_String", &Sound_RS::Prefs_String)
        .field("SoundS", &Sound_RS::SoundS)
        .field("SoundBtn", &Sound_RS::SoundBtn)
        .field("Sound_On_Texture", &Sound_RS::Sound_On_Texture)
        .field("Sound_Off_Texture", &Sound_RS::Sound_Off_Texture)
        .field("Text_Sound", &Sound_RS::Text_Sound)
        .field("Text_Sound_On", &Sound_RS::Text_Sound_On)
        .field("Text_Sound_Off", &Sound_RS::Text_Sound_Off)
        .operation("CheckSound", &Sound_RS::CheckSound)
        .instance(&Sound_RS::myScript)
        .validate([](const Sound_RS& s) -> std::string {
            return s.Prefs_String.empty() ? "Prefs_String must name the preference key of the sound setting"
                                          : std::string();
        });
}

void Sound_RS::Awake() {
    // Sound starts on.
    if (!PlayerPrefs::HasKey(Prefs_String)) PlayerPrefs::SetString(Prefs_String, "true");
}

// Applies a state to the picture, master volume and label, skipping a picture or label that is not
// set. It changes neither the preference nor SoundS; that is left to the caller.
void Sound_RS::show(bool on) {
    if (SoundBtn) SoundBtn->sprite = on ? Sound_On_Texture : Sound_Off_Texture;
    AudioListener::setVolume(on ? 1.0f : 0.0f);
    if (Text_Sound) Text_Sound->text = on ? Text_Sound_On : Text_Sound_Off;
}

void Sound_RS::Start() {
    SoundS = PlayerPrefs::GetString(Prefs_String);
    show(SoundS != "false");
}

void Sound_RS::CheckSound() {
    // The branch is chosen by the copy in SoundS, not by a fresh read of the preference.
    if (SoundS == "true") {
        PlayerPrefs::SetString(Prefs_String, "false");
        show(false);
        Log::info("Off");
    } else if (SoundS == "false") {
        PlayerPrefs::SetString(Prefs_String, "true");
        show(true);
        Log::info("On");
    } else {
        return;
    }
    // Keeps the copy in step with what was just stored; without this the next press would take the
    // same branch again.
    SoundS = PlayerPrefs::GetString(Prefs_String);
}

SKY_COMPONENT(Sound_RS)

}  // namespace sky
