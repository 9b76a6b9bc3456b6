#pragma once
// Wind over the airframe: louder and higher with the body's speed.
#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class AudioSource;
class Rigidbody;

class WindAudio : public Component {
public:
    AudioClipPtr WindClip;
    float VelocityForMaxVolume = 100;  // m/s
    float MaxVolume = 0.5f;
    float MinPitch = 0.5f;
    float MaxPitch = 1.5f;
    AudioSource* Wind = nullptr;
    Rigidbody* AicraftRigdbody = nullptr;

    void Start() override;
    void Update() override;
    float VolumeFor(float speed) const;
    float PitchFor(float speed) const;

    static void Describe(TypeInfo<WindAudio>& t);
};

}  // namespace sky
