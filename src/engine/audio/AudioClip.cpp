/*
 * Builds sound clips and reads the clip fields of scene files. Both factories first check channels
 * and sample rate, then log what is wrong and return null, so a clip that exists has a valid
 * format. The field reader looks a name up in AudioClips, so a clip must be registered before a
 * scene that names it is read.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/audio/AudioClips.h"
#include "engine/log/Log.h"

namespace sky {
namespace {
bool checkFormat(const std::string& name, int channels, int frequency) {
    if (channels != 1 && channels != 2) {
        Log::error("audio clip '" + name + "': " + std::to_string(channels) + " channels (1 or 2 expected)");
        return false;
    }
    if (frequency <= 0) {
        Log::error("audio clip '" + name + "': sample rate must be positive");
        return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency) {
    if (!checkFormat(name, channels, frequency)) return nullptr;
    // The format check above rules out zero channels, so the remainder is defined; 7 samples in 2
    // channels leave 1 over and are refused.
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        Log::error("audio clip '" + name + "': sample count is not a whole number of frames");
        return nullptr;
    }
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::move(name);
    c->channels_ = channels;
    c->frequency_ = frequency;
    // Worked out before the samples are moved away: 88200 samples in 2 channels are 44100 frames,
    // which at 44100 per second last 1 second.
    c->length_ = static_cast<float>(static_cast<double>(samples.size() / static_cast<std::size_t>(channels)) /
                                    frequency);
    c->samples_ = std::move(samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::silent(std::string name, float lengthSeconds, int channels,
                                             int frequency) {
    if (!checkFormat(name, channels, frequency)) return nullptr;
    // NaN fails every ordered comparison, so the sign test alone would let it through; a length of
    // 0 is accepted.
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0) {
        Log::error("audio clip '" + name + "': length must be a finite number of seconds >= 0");
        return nullptr;
    }
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::move(name);
    c->channels_ = channels;
    c->frequency_ = frequency;
    c->length_ = lengthSeconds;
    return c;
}

bool FieldCodec<AudioClipPtr>::read(const Json& j, AudioClipPtr& v, const RefResolver&, std::string& err) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (!j.is_string()) {
        err = "expected an audio clip name, got " + jsonTypeName(j);
        return false;
    }
    // The field is assigned only on success, so an unknown name leaves the old clip in place.
    AudioClipPtr c = AudioClips::find(j.get<std::string>());
    if (!c) {
        err = "no audio clip named '" + j.get<std::string>() + "'";
        return false;
    }
    v = std::move(c);
    return true;
}

}  // namespace sky
