/*
 * Turns the angle of attack reported by the Wing on this object into a looping horn. Start finds
 * the root's body and the wing and, where a clip is set, builds the audio source. Update then
 * plays or stops that source according to the wing's latest angle, so without a clip or a wing it
 * stays silent.
 */
#include "flight/StallWarner.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "flight/Wing.h"

namespace sky {

void StallWarner::Start() {
    Parent = transform()->root()->gameObject()->GetComponent<Rigidbody>();
    AttachedWing = GetComponent<Wing>();
    if (StallWarnerClip) {
        StallWarnerSource = gameObject()->AddComponent<AudioSource>();
        StallWarnerSource->setClip(StallWarnerClip);
        StallWarnerSource->loop = true;
        StallWarnerSource->playOnAwake = false;
        StallWarnerSource->volume = 1;
        StallWarnerSource->dopplerLevel = 0;
    }
}

bool StallWarner::sounding() const {
    return StallWarnerSource && StallWarnerSource->isPlaying();
}

void StallWarner::Update() {
    if (!AttachedWing) return;
    if (AttachedWing->AngleOfAttack >= AngleOfAttackToTrigger) {
        const bool moving = Parent && Parent->velocity().magnitude() > 0.1f;
        // Play is called only while the horn is silent, so a loop in progress is not restarted
        // every frame.
        if (!sounding() && moving && StallWarnerSource) StallWarnerSource->Play();
    } else if (sounding()) {
        StallWarnerSource->Stop();
    }
}

void StallWarner::Describe(TypeInfo<StallWarner>& t) {
    t.field("StallWarnerClip", &StallWarner::StallWarnerClip)
        .field("AngleOfAttackToTrigger", &StallWarner::AngleOfAttackToTrigger);
}

SKY_COMPONENT(StallWarner)

}  // namespace sky
