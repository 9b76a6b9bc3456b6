/*
 * Reports listeners to the current AudioSystem as they switch on, switch off or are destroyed, and
 * holds the master volume which that system passes to the backend.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace sky {
namespace {
float& masterVolume() {
    static float v = 1;
    return v;
}
}  // namespace

SKY_COMPONENT(AudioListener)

void AudioListener::Describe(TypeInfo<AudioListener>&) {}

float AudioListener::volume() {
    return masterVolume();
}
void AudioListener::setVolume(float v) {
    masterVolume() = Mathf::Clamp01(v);
}

void AudioListener::OnEnable() {
    if (AudioSystem* sys = AudioSystem::current()) sys->listenerEnabled(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* sys = AudioSystem::current()) sys->listenerDisabled(this);
}

AudioListener::~AudioListener() {
    // Leaves no dangling pointer in the system's list; removing a listener already gone from it
    // does nothing.
    if (AudioSystem* sys = AudioSystem::current()) sys->listenerDisabled(this);
}

}  // namespace sky
