#pragma once
// Rolling sound of one wheel: louder with the wheel's RPM while it is down
// and on the ground, silent in the air and when rolling backwards.
#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class AudioSource;
class WheelCollider;

class WheelAudio : public Component {
public:
    AudioClipPtr WheelRollClip;
    float RPMForMaxVolume = 1000;
    float MaxVolume = 0.25f;
    AudioSource* WheelRoll = nullptr;
    WheelCollider* Wheel = nullptr;

    void Start() override;
    void Update() override;
    // Volume for a wheel state.
    float VolumeFor(bool enabled, bool grounded, float rpm) const;

    static void Describe(TypeInfo<WheelAudio>& t);
};

}  // namespace sky
