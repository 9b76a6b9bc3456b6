/*
 * Drives the loudness of a looping source from the state of the wheel collider on this object.
 * Start sets the loop playing at zero volume, and Update then changes only the volume, so the
 * sound is never restarted between landings.
 */
#include "flight/WheelAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/WheelCollider.h"

namespace sky {

void WheelAudio::Start() {
    if (WheelRollClip) {
        WheelRoll = gameObject()->AddComponent<AudioSource>();
        WheelRoll->setClip(WheelRollClip);
        WheelRoll->loop = true;
        WheelRoll->volume = 0;
        WheelRoll->dopplerLevel = 0;
        WheelRoll->Play();
    }
    Wheel = GetComponent<WheelCollider>();
}

float WheelAudio::VolumeFor(bool enabled, bool grounded, float rpm) const {
    // The test on RPMForMaxVolume also keeps the division below from dividing by zero.
    if (!enabled || !grounded || RPMForMaxVolume <= 0) return 0;
    // With the defaults, 500 rpm gives 0.125 and 1000 rpm gives 0.25.
    return Mathf::Clamp01(rpm / RPMForMaxVolume * MaxVolume);
}

void WheelAudio::Update() {
    if (!WheelRoll) return;
    WheelRoll->volume =
        Wheel ? VolumeFor(Wheel->isActiveAndEnabled(), Wheel->isGrounded(), Wheel->rpm()) : 0.0f;
}

void WheelAudio::Describe(TypeInfo<WheelAudio>& t) {
    t.field("WheelRollClip", &WheelAudio::WheelRollClip)
        .field("RPMForMaxVolume", &WheelAudio::RPMForMaxVolume)
        .field("MaxVolume", &WheelAudio::MaxVolume);
}

SKY_COMPONENT(WheelAudio)

}  // namespace sky
