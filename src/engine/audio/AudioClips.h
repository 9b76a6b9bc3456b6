#pragma once
// The clips the game has made, by name.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace sky {

class AudioClips {
public:
    // Adds a clip, replacing one of the same name (sources already holding
    // the old one keep it). A null clip is refused.
    static bool add(AudioClipPtr clip);
    static AudioClipPtr find(std::string_view name);
    static bool remove(std::string_view name);
    static void clear();
    static std::vector<std::string> names();
};

}  // namespace sky
