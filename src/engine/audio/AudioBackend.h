#pragma once
// What plays the sounds. AudioSystem drives one backend: the silent one
// (keeps time, makes no sound; headless runs and machines without a sound
// device) or a device backend such as OpenAL, which only this folder may
// include. Handles are the backend's own small numbers, 0 meaning none.
//
// The calls a backend sees over a source's life:
//   createSource, setSourceParams (at creation, then in any frame its values change),
//   play / pause / resume / stop / playOneShot (when the game asks),
//   playback (whenever the game reads isPlaying or time), destroySource.
// Buffers hold a clip's samples: createBuffer once per clip, destroyBuffer
// when the system lets go of it. The listener is set once per frame.
#include <cstdint>

#include "shared/Quaternion.h"
#include "shared/Vector3.h"

namespace sky {

class AudioClip;

using AudioHandle = std::uint32_t;

struct AudioSourceParams {
    float volume = 1;  // [0, 1]
    float pitch = 1;   // [-3, 3]; negative plays backwards
    bool loop = false;
    bool mute = false;
    float spatialBlend = 0;   // 0 flat (no position), 1 fully placed in the world
    float minDistance = 1;    // metres: full volume inside
    float maxDistance = 500;  // metres: no further fading beyond
    float dopplerLevel = 1;
    Vector3 position;  // world, metres
    Vector3 velocity;  // metres per second, for the Doppler shift
};

struct AudioListenerParams {
    Vector3 position;
    Quaternion rotation;  // forward +z, up +y
    Vector3 velocity;
    float gain = 1;  // the master volume, [0, 1]
};

struct AudioPlayback {
    bool playing = false;  // the main clip is playing (paused counts as playing)
    bool paused = false;
    float time = 0;    // seconds into the main clip
    int oneShots = 0;  // extra voices still sounding
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    virtual AudioHandle createBuffer(const AudioClip& clip) = 0;
    virtual void destroyBuffer(AudioHandle buffer) = 0;

    virtual AudioHandle createSource() = 0;
    virtual void destroySource(AudioHandle source) = 0;
    virtual void setSourceParams(AudioHandle source, const AudioSourceParams& params) = 0;
    // Plays `buffer` on the source from `offsetSeconds`, replacing what it played.
    virtual void play(AudioHandle source, AudioHandle buffer, float offsetSeconds) = 0;
    virtual void pause(AudioHandle source) = 0;
    virtual void resume(AudioHandle source) = 0;
    // Stops the main clip and every one-shot; the time goes back to 0.
    virtual void stop(AudioHandle source) = 0;
    // One more voice at the source's place and pitch, volume scaled, played once.
    virtual void playOneShot(AudioHandle source, AudioHandle buffer, float volumeScale) = 0;
    virtual AudioPlayback playback(AudioHandle source) const = 0;

    virtual void setListener(const AudioListenerParams& listener) = 0;
    // Once per frame, with the real seconds since the previous frame.
    virtual void advance(float realSeconds) = 0;
};

}  // namespace sky
