/*
 * Shapes one looping wind sound from the speed of the Rigidbody on this object. Start sets the
 * loop playing at zero volume, and Update feeds the body's speed through VolumeFor and PitchFor.
 * If there is no body here, Update returns early and the loop stays silent.
 */
#include "flight/WindAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"

namespace sky {

void WindAudio::Start() {
    if (WindClip) {
        Wind = gameObject()->AddComponent<AudioSource>();
        Wind->setClip(WindClip);
        Wind->loop = true;
        Wind->volume = 0;
        Wind->dopplerLevel = 0;
        Wind->Play();
    }
    AicraftRigdbody = GetComponent<Rigidbody>();
}

float WindAudio::VolumeFor(float speed) const {
    // With the defaults, 50 m/s gives a volume of 0.25 and 100 m/s gives 0.5.
    return VelocityForMaxVolume > 0 ? Mathf::Clamp01(speed / VelocityForMaxVolume * MaxVolume) : 0.0f;
}

float WindAudio::PitchFor(float speed) const {
    if (VelocityForMaxVolume <= 0) return MinPitch;
    // With the defaults, 50 m/s gives 0.5 + 0.5 * 1 = 1.0, and 150 m/s is held to MaxPitch, 1.5.
    return Mathf::Clamp(MinPitch + speed / VelocityForMaxVolume * (MaxPitch - MinPitch), MinPitch, MaxPitch);
}

void WindAudio::Update() {
    if (!Wind || !AicraftRigdbody) return;
    const float s = AicraftRigdbody->velocity().magnitude();
    Wind->volume = VolumeFor(s);
    Wind->pitch = PitchFor(s);
}

void WindAudio::Describe(TypeInfo<WindAudio>& t) {
    t.field("WindClip", &WindAudio::WindClip)
        .field("VelocityForMaxVolume", &WindAudio::VelocityForMaxVolume)
        .field("MaxVolume", &WindAudio::MaxVolume)
        .field("MinPitch", &WindAudio::MinPitch)
        .field("MaxPitch", &WindAudio::MaxPitch);
}

SKY_COMPONENT(WindAudio)

}  // namespace sky
