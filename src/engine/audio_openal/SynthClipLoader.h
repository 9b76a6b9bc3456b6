#pragma once
// Registers the synthesised clips (ClipSynth) by name in AudioClips, so
// scene files can name them. A window run with a sound device registers
// them with their samples before the engine starts; otherwise this engine
// system registers silent stand-ins of the same lengths when it is made,
// which keeps every clock (a jingle's end, a loop) the same without sound.
#include "engine/scene/Engine.h"

namespace sky {

class SynthClipLoader : public EngineSystem {
public:
    SynthClipLoader();
    const char* name() const override { return "synth-clips"; }

    // Registers every clip not registered yet; with samples, the clips are
    // made in parallel (start-up time), otherwise silent. Returns how many.
    static int registerClips(bool withSamples, int sampleRate = 22050);
};

}  // namespace sky
