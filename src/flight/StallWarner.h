#pragma once
// The stall horn: sounds while the wing on the same object meets the air at
// AngleOfAttackToTrigger degrees or more and the aircraft is moving.
#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class AudioSource;
class Rigidbody;
class Wing;

class StallWarner : public Component {
public:
    AudioClipPtr StallWarnerClip;
    float AngleOfAttackToTrigger = 12;  // degrees
    Wing* AttachedWing = nullptr;
    AudioSource* StallWarnerSource = nullptr;
    Rigidbody* Parent = nullptr;

    void Start() override;
    void Update() override;
    bool sounding() const;

    static void Describe(TypeInfo<StallWarner>& t);
};

}  // namespace sky
