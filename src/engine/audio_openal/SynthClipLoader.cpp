/*
 * Gives AudioClips each ClipSynth name it does not hold yet, as silence of the clip's length or as
 * samples made on one thread per missing clip.
 */
#include "engine/audio_openal/SynthClipLoader.h"

#include <thread>
#include <vector>

#include "engine/audio/AudioClips.h"
#include "engine/audio_openal/ClipSynth.h"

namespace sky {

SKY_ENGINE_SYSTEM(SynthClipLoader)

SynthClipLoader::SynthClipLoader() { registerClips(false); }

int SynthClipLoader::registerClips(bool withSamples, int sampleRate) {
    std::vector<std::string> missing;
    for (const std::string& n : ClipSynth::names())
        if (!AudioClips::find(n)) missing.push_back(n);
    if (!withSamples) {
        for (const std::string& n : missing) AudioClips::add(AudioClip::silent(n, ClipSynth::lengthOf(n), 1, sampleRate));
        return static_cast<int>(missing.size());
    }
    std::vector<SynthClip> made(missing.size());
    std::vector<std::thread> workers;
    // Each worker writes only its own element of made, sized beforehand so nothing moves under a
    // running thread; i is captured by copy because the loop goes on changing it.
    for (std::size_t i = 0; i < missing.size(); ++i)
        workers.emplace_back([&, i] { ClipSynth::make(missing[i], made[i], sampleRate); });
    for (auto& w : workers) w.join();
    for (SynthClip& c : made) AudioClips::add(AudioClip::fromSamples(c.name, std::move(c.samples), 1, c.sampleRate));
    return static_cast<int>(made.size());
}

}  // namespace sky
