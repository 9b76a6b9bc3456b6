#pragma once
// The clips the sound manager's sources name in the start scene. The sound
// device module synthesises clips of these names (with their samples, before
// the engine starts, when a window run has a sound device); whatever is not
// registered by the time the engine starts is registered here as a silent
// clip of the same length, so headless runs load the same scene and keep
// the same clocks.
#include <string>
#include <vector>

#include "engine/scene/Engine.h"

namespace sky {

class SoundClipSet : public EngineSystem {
public:
    SoundClipSet();
    const char* name() const override { return "sound-clips"; }

    struct Clip {
        const char* name;
        float seconds;
    };
    // Clip names and lengths, the same as the synthesised ones.
    static const std::vector<Clip>& clips();
    // Registers the missing ones; returns how many were added.
    static int registerMissing();
};

}  // namespace sky
