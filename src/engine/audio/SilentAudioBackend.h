#pragma once
// Plays nothing but keeps every clock a device would: a playing clip
// advances by the real frame time x pitch, a clip that does not loop stops
// once it has played its length (its time going back to 0), a looping one
// wraps round. So game logic that waits for a sound behaves the same with
// and without a sound device.
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace sky {

class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    AudioHandle createBuffer(const AudioClip& clip) override;
    void destroyBuffer(AudioHandle buffer) override;
    AudioHandle createSource() override;
    void destroySource(AudioHandle source) override;
    void setSourceParams(AudioHandle source, const AudioSourceParams& params) override;
    void play(AudioHandle source, AudioHandle buffer, float offsetSeconds) override;
    void pause(AudioHandle source) override;
    void resume(AudioHandle source) override;
    void stop(AudioHandle source) override;
    void playOneShot(AudioHandle source, AudioHandle buffer, float volumeScale) override;
    AudioPlayback playback(AudioHandle source) const override;
    void setListener(const AudioListenerParams& listener) override { listener_ = listener; }
    void advance(float realSeconds) override;

    const AudioListenerParams& listener() const { return listener_; }
    const AudioSourceParams* params(AudioHandle source) const;
    std::size_t sourceCount() const { return sources_.size(); }
    std::size_t bufferCount() const { return buffers_.size(); }

private:
    struct Source {
        AudioSourceParams params;
        double length = 0;  // of the main clip
        double time = 0;
        bool playing = false, paused = false;
        std::vector<double> oneShotsLeft;  // seconds of each one-shot still to play
    };
    double lengthOf(AudioHandle buffer) const;
    Source* find(AudioHandle source);
    const Source* find(AudioHandle source) const;

    AudioHandle next_ = 1;
    std::map<AudioHandle, double> buffers_;  // buffer -> clip length
    // By handle, ascending (handles only grow): stepped through every frame,
    // which a flat list does for less than a tree.
    std::vector<std::pair<AudioHandle, Source>> sources_;
    AudioListenerParams listener_;
};

}  // namespace sky
