/*
 * Constructing the system walks a fixed table of clip names and lengths and registers a silent
 * clip for each name the clip registry lacks.
 */
#include "sound/SoundClipSet.h"

#include "engine/audio/AudioClips.h"

namespace sky {

SKY_ENGINE_SYSTEM(SoundClipSet)

SoundClipSet::SoundClipSet() {
    registerMissing();
}

const std::vector<SoundClipSet::Clip>& SoundClipSet::clips() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<Clip> c = {
        {"menu_music", 8.0f},      // Sound_Menu
        {"click", 0.04f},          // Sound_Button
        {"engine", 2.0f},          // Sound_Idle, played slow
        {"level_complete", 1.6f},  // Sound_LC
        {"level_failed", 2.0f},    // Sound_LF
        {"blast", 2.5f},           // Sound_Blast
        {"takeoff", 4.0f},         // Sound_TakeOff
        {"flight", 3.0f},          // Sound_InFlight
        {"ring_chime", 0.6f},      // Sound_Ring
        {"star_chime", 0.75f},     // Sound_Star
        {"checkpoint_chime", 0.8f},  // Sound_CheckPoint
        {"wind", 3.0f},            // the aeroplane's wind
    };
    return c;
}

int SoundClipSet::registerMissing() {
    int added = 0;
    for (const Clip& c : clips()) {
        // A name already registered is left alone, so a clip with real samples is not replaced by
        // silence.
        if (AudioClips::find(c.name)) continue;
        AudioClips::add(AudioClip::silent(c.name, c.seconds));
        ++added;
    }
    return added;
}

}  // namespace sky
