#pragma once
// Runs the sound backend for the game. At the start of each frame the
// backend's clocks advance by the real frame time; after the late updates
// (cameras have moved) every live source's values and place that changed,
// and the listener's, are handed over.
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Engine.h"

namespace sky {

class AudioSource;
class AudioListener;

class AudioSystem : public EngineSystem {
public:
    AudioSystem();  // the silent backend; master volume 1
    ~AudioSystem() override;
    const char* name() const override { return "audio"; }
    void beginFrame() override;
    void afterLateUpdate() override;

    AudioBackend& backend() { return *backend_; }
    // Swaps in another backend (a sound device that opened); sources that are
    // playing carry on where they were, one-shots are dropped.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // The current system, or null when no engine runs.
    static AudioSystem* current();

    // AudioSource / AudioListener side.
    AudioHandle sourceFor(AudioSource* source);  // made on first use
    AudioHandle existingSource(const AudioSource* source) const;
    void releaseSource(const AudioSource* source);
    AudioHandle bufferFor(const AudioClipPtr& clip);
    // Sends the source's values now (before a play, so it starts with them).
    void pushParams(AudioSource* source);
    void listenerEnabled(AudioListener* l);
    void listenerDisabled(const AudioListener* l);
    AudioListener* activeListener() const;

private:
    // A source's own values as last read, before they are held to their ranges.
    struct Raw {
        float volume, pitch, spatialBlend, minDistance, maxDistance, dopplerLevel;
        bool loop, mute;
        bool sameAs(const Raw& o) const {  // bit for bit
            auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
            return same(volume, o.volume) && same(pitch, o.pitch) && same(spatialBlend, o.spatialBlend) &&
                   same(minDistance, o.minDistance) && same(maxDistance, o.maxDistance) &&
                   same(dopplerLevel, o.dopplerLevel) && loop == o.loop && mute == o.mute;
        }
    };
    struct Live {
        AudioSource* source;
        AudioHandle handle;
        Vector3 lastPosition;
        AudioSourceParams sent;  // what the backend holds for this source
        // The source's values when sent was made from them, and whether it
        // stood still then (velocity 0): while both hold, sent is what
        // paramsOf would give again.
        Raw raw{};
        bool settled = false;
    };
    static Raw rawOf(const AudioSource& s);
    AudioSourceParams paramsOf(const Live& live, float realSeconds) const;
    void send(Live& live, const AudioSourceParams& params);
    void dropBuffers();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Live> sources_;
    std::vector<std::pair<AudioClipPtr, AudioHandle>> buffers_;
    std::vector<AudioListener*> listeners_;
    Vector3 lastListenerPosition_;
};

}  // namespace sky
