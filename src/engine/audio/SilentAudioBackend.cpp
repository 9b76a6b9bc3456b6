/*
 * Keeps the time of playing sounds without making any. A buffer is stored as nothing but its
 * clip's length; play copies that length into the source, and advance moves the source's time and
 * its one-shots on by a step made from the frame time and the source's pitch. playback reads back
 * what advance left. Buffers and sources take their handles from one counter, and a call with an
 * unknown source handle changes nothing.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace sky {
namespace {
// Float frame times summed over many frames land a hair short of the length.
constexpr double kEndSlack = 1e-6;
}  // namespace

AudioHandle SilentAudioBackend::createBuffer(const AudioClip& clip) {
    AudioHandle h = next_++;
    buffers_[h] = clip.length();
    return h;
}

void SilentAudioBackend::destroyBuffer(AudioHandle buffer) {
    buffers_.erase(buffer);
}

double SilentAudioBackend::lengthOf(AudioHandle buffer) const {
    auto it = buffers_.find(buffer);
    return it == buffers_.end() ? 0.0 : it->second;
}

SilentAudioBackend::Source* SilentAudioBackend::find(AudioHandle source) {
    return const_cast<Source*>(std::as_const(*this).find(source));
}

const SilentAudioBackend::Source* SilentAudioBackend::find(AudioHandle source) const {
    // The binary search needs sources_ sorted by handle: createSource appends a larger handle than
    // those before it, and destroySource erases without reordering.
    auto it = std::lower_bound(sources_.begin(), sources_.end(), source,
                               [](const auto& entry, AudioHandle h) { return entry.first < h; });
    return it != sources_.end() && it->first == source ? &it->second : nullptr;
}

AudioHandle SilentAudioBackend::createSource() {
    AudioHandle h = next_++;
    sources_.emplace_back(h, Source{});
    return h;
}

void SilentAudioBackend::destroySource(AudioHandle source) {
    std::erase_if(sources_, [source](const auto& entry) { return entry.first == source; });
}

void SilentAudioBackend::setSourceParams(AudioHandle source, const AudioSourceParams& params) {
    if (Source* s = find(source)) s->params = params;
}

const AudioSourceParams* SilentAudioBackend::params(AudioHandle source) const {
    const Source* s = find(source);
    return s ? &s->params : nullptr;
}

void SilentAudioBackend::play(AudioHandle source, AudioHandle buffer, float offsetSeconds) {
    Source* found = find(source);
    if (!found) return;
    Source& s = *found;
    // An unknown buffer counts as length 0, so a source that does not loop ends at the first
    // advance that reaches it.
    s.length = lengthOf(buffer);
    s.time = std::clamp(static_cast<double>(offsetSeconds), 0.0, s.length);
    // Reads the pitch already stored, so the parameters must be set before play.
    if (s.params.pitch < 0 && offsetSeconds <= 0) s.time = s.length;  // backwards starts at the end
    s.playing = true;
    s.paused = false;
}

void SilentAudioBackend::pause(AudioHandle source) {
    if (Source* s = find(source); s && s->playing) s->paused = true;
}

void SilentAudioBackend::resume(AudioHandle source) {
    if (Source* s = find(source)) s->paused = false;
}

void SilentAudioBackend::stop(AudioHandle source) {
    Source* s = find(source);
    if (!s) return;
    s->playing = s->paused = false;
    s->time = 0;
    s->oneShotsLeft.clear();
}

void SilentAudioBackend::playOneShot(AudioHandle source, AudioHandle buffer, float) {
    if (Source* s = find(source)) s->oneShotsLeft.push_back(lengthOf(buffer));
}

AudioPlayback SilentAudioBackend::playback(AudioHandle source) const {
    const Source* found = find(source);
    if (!found) return {};
    const Source& s = *found;
    return {s.playing, s.paused, static_cast<float>(s.time), static_cast<int>(s.oneShotsLeft.size())};
}

void SilentAudioBackend::advance(float realSeconds) {
    if (!(realSeconds > 0)) return;
    for (auto& [h, s] : sources_) {
        // Pausing a source holds back its one-shots too.
        if (s.paused) continue;
        double step = static_cast<double>(realSeconds) * s.params.pitch;
        // The size of the step counts, so one-shots run out under a negative pitch as well: 0.5 s
        // at pitch -2 takes 1 s off.
        for (double& left : s.oneShotsLeft) left -= std::fabs(step);
        std::erase_if(s.oneShotsLeft, [](double left) { return left <= kEndSlack; });
        if (!s.playing) continue;
        s.time += step;
        bool pastEnd = step >= 0 ? s.time >= s.length - kEndSlack : s.time <= kEndSlack;
        if (!pastEnd) continue;
        if (s.params.loop && s.length > 0) {
            // fmod keeps the overshoot and its sign: with a length of 2, a time of 2.5 becomes
            // 0.5, while -0.3 stays -0.3 and is lifted to 1.7 below.
            s.time = std::fmod(s.time, s.length);
            if (s.time < 0) s.time += s.length;
            if (s.time >= s.length - kEndSlack) s.time = 0;
        } else if (!s.params.loop) {
            s.playing = false;
            s.time = 0;
        } else {
            s.time = 0;  // a looping clip of no length just goes on
        }
    }
}

}  // namespace sky
