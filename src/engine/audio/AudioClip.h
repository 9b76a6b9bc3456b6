#pragma once
// A sound: a name, a length, and optionally its samples. The game
// synthesises its clips in code at start-up and registers them by name
// (AudioClips); scene files name them, e.g. "clip": "engine_idle".
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/FieldCodec.h"

namespace sky {

class AudioClip {
public:
    // Interleaved samples in [-1, 1], `channels` (1 or 2) per frame, at
    // `frequency` frames per second. Null (and a logged error) on bad input.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency);
    // A clip of only a length: plays silence on a device, keeps time headless.
    static std::shared_ptr<AudioClip> silent(std::string name, float lengthSeconds, int channels = 1,
                                             int frequency = 44100);

    const std::string& name() const { return name_; }
    float length() const { return length_; }  // seconds
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    bool hasSamples() const { return !samples_.empty(); }
    const std::vector<float>& samples() const { return samples_; }

private:
    AudioClip() = default;
    std::string name_;
    float length_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A clip field reads a registered clip's name; an unknown name is a load error.
template <>
struct FieldCodec<AudioClipPtr> {
    static std::string typeName() { return "audio clip"; }
    static bool read(const Json& j, AudioClipPtr& v, const RefResolver&, std::string& err);
    static Json write(const AudioClipPtr& v) { return v ? Json(v->name()) : Json(nullptr); }
    static void copy(const AudioClipPtr& a, AudioClipPtr& b, const RefRemap&) { b = a; }
};

}  // namespace sky
