#pragma once
// Sound through OpenAL Soft: one AL source per game source, a small pool of
// extra voices for one-shots, inverse-distance fading between each source's
// minimum and maximum distance, and the Doppler shift from the velocities.
// Our world is left-handed and OpenAL's right-handed: z flips on the way in.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace sky {

class OpenAlBackend : public AudioBackend {
public:
    // Opens the default sound device; null (with a one-line reason) when
    // there is none, so the caller keeps the silent backend.
    static std::unique_ptr<OpenAlBackend> open(std::string& why);
    ~OpenAlBackend() override;

    const char* name() const override { return "openal"; }
    const std::string& deviceName() const { return deviceName_; }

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
    void setListener(const AudioListenerParams& listener) override;
    void advance(float realSeconds) override;

private:
    OpenAlBackend() = default;
    struct Voice {
        unsigned al = 0;
        AudioHandle owner = 0;  // the game source it plays for
        float volumeScale = 1;
    };
    struct Source {
        unsigned al = 0;
        AudioSourceParams params;
        bool paused = false;
    };
    void apply(unsigned al, const AudioSourceParams& p, float volumeScale) const;

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::string deviceName_;
    AudioHandle next_ = 1;
    std::map<AudioHandle, unsigned> buffers_;
    std::map<AudioHandle, Source> sources_;
    std::vector<Voice> voices_;
    bool warnedPitch_ = false;
};

}  // namespace sky
