#pragma once
// A sound played from its object's position. Play starts the clip from the
// beginning; the clip's time runs with real time x pitch, as on a sound
// card, so the game's time scale neither slows nor pauses sounds (the game
// pauses them itself when it wants). Frame by frame, with frames of dt:
//
//   frame N     Play()           isPlaying true, time 0
//   frame N+k   (k frames later) time = k x dt x pitch
//   first frame with k x dt x pitch >= length: isPlaying false, time 0,
//               unless loop, when the time wraps round and it plays on
//
// Values are read every frame (volume 0..1, pitch -3..3, spatialBlend
// 0..1, clamped when used); a source switched off or on an inactive object
// stops, and plays again on enable when playOnAwake is set.
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class AudioSource : public Component {
public:
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;   // 0 heard the same everywhere, 1 placed in the world
    float minDistance = 1;    // metres
    float maxDistance = 500;  // metres
    float dopplerLevel = 1;
    bool mute = false;

    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    // A new clip stops what was playing.
    void setClip(AudioClipPtr clip);
    // By registered name; false (and no change) for an unknown name.
    bool setClip(std::string_view name);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const;
    float time() const;  // seconds into the clip
    // The clip once more, on top of whatever plays, at volume x volumeScale.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    int oneShotsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<AudioSource>& t);

private:
    AudioClipPtr clip_;
};

}  // namespace sky
