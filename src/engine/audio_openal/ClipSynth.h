#pragma once
// The game's sounds, made from scratch at start-up: no sound files ship.
// Each clip is mono, samples in [-1, 1]. Loops are built from a whole number of
// cycles of every tone and cross-faded noise, so they join without a click.
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

struct SynthClip {
    std::string name;
    int sampleRate = 22050;
    bool loop = false;
    std::vector<float> samples;
    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

class ClipSynth {
public:
    // Names of every clip, in a fixed order:
    //   engine          propeller engine drone (loop; pitch raises the revs)
    //   wind            rushing air (loop)
    //   blast           explosion
    //   click           button click
    //   takeoff         take-off roar, engine spooling to full power
    //   flight          in-flight cabin loop, engine and air together (loop)
    //   menu_music      menu music (loop)
    //   level_complete  rising major jingle
    //   level_failed    falling minor jingle
    //   stall_horn      stall warning horn (loop)
    //   wheel_roll      tyres rumbling on a runway (loop)
    //   gear_motor      undercarriage motor running then stopping
    //   ring_chime      a ring flown through
    //   star_chime      a star collected
    //   checkpoint_chime a checkpoint passed
    static const std::vector<std::string>& names();

    // One clip by name; false for an unknown name. Deterministic: the same
    // name always gives the same samples.
    static bool make(const std::string& name, SynthClip& out, int sampleRate = 22050);
    static std::vector<SynthClip> makeAll(int sampleRate = 22050);
    // Length in seconds of a clip, without making it (0 for an unknown name).
    static float lengthOf(const std::string& name);
};

}  // namespace sky
