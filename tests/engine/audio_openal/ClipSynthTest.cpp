// The synthesised clips: each must sound like what it is named after, so the
// checks measure what an ear would notice (pitch, decay, length, seamless loops).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClips.h"
#include "engine/audio_openal/ClipSynth.h"
#include "engine/audio_openal/SynthClipLoader.h"

namespace sky {
namespace {

const SynthClip& clip(const std::string& name) {
    static std::vector<SynthClip> all = ClipSynth::makeAll();
    for (const auto& c : all)
        if (c.name == name) return c;
    ADD_FAILURE() << "no clip " << name;
    return all.front();
}

float rms(const SynthClip& c, float from, float to) {
    const auto a = static_cast<std::size_t>(from * c.sampleRate), b = std::min(c.samples.size(), static_cast<std::size_t>(to * c.sampleRate));
    double s = 0;
    for (std::size_t i = a; i < b; ++i) s += c.samples[i] * c.samples[i];
    return b > a ? static_cast<float>(std::sqrt(s / (b - a))) : 0.0f;
}

// The strongest repetition period in a window, as a frequency (autocorrelation).
float pitch(const SynthClip& c, float from, float length, float lowHz, float highHz) {
    const auto a = static_cast<std::size_t>(from * c.sampleRate);
    const auto n = static_cast<std::size_t>(length * c.sampleRate);
    const int minLag = static_cast<int>(c.sampleRate / highHz), maxLag = static_cast<int>(c.sampleRate / lowHz);
    int best = minLag;
    double bestScore = -1e30;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double s = 0;
        for (std::size_t i = 0; i < n; ++i) s += c.samples[a + i] * c.samples[a + i + lag];
        if (s > bestScore) bestScore = s, best = lag;
    }
    return static_cast<float>(c.sampleRate) / best;
}

// Sign changes per second: twice the frequency of a plain tone.
float crossings(const SynthClip& c, float from, float to) {
    const auto a = static_cast<std::size_t>(from * c.sampleRate), b = static_cast<std::size_t>(to * c.sampleRate);
    int n = 0;
    for (std::size_t i = a + 1; i < b; ++i) n += (c.samples[i] >= 0) != (c.samples[i - 1] >= 0);
    return n / (to - from);
}

// How much of the clip's loudness lies below `hz` (a two-pole low-pass).
float lowShare(const SynthClip& c, float hz) {
    const float a = 1.0f - std::exp(-6.2831853f * hz / c.sampleRate);
    double low = 0, all = 0;
    float y1 = 0, y2 = 0;
    for (float v : c.samples) {
        y1 += a * (v - y1);
        y2 += a * (y1 - y2);
        low += y2 * y2;
        all += v * v;
    }
    return all > 0 ? static_cast<float>(std::sqrt(low / all)) : 0.0f;
}

TEST(ClipSynth, EveryClipIsMadeAtItsStatedLengthWithinFullScale) {
    ASSERT_EQ(ClipSynth::names().size(), 15u);
    for (const std::string& name : ClipSynth::names()) {
        SCOPED_TRACE(name);
        const SynthClip& c = clip(name);
        EXPECT_NEAR(c.seconds(), ClipSynth::lengthOf(name), 1.0f / c.sampleRate);
        float peak = 0;
        for (float v : c.samples) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f);  // audible, not a near-silent mistake
    }
    SynthClip unknown;
    EXPECT_FALSE(ClipSynth::make("no-such-clip", unknown));
    EXPECT_EQ(ClipSynth::lengthOf("no-such-clip"), 0.0f);
}

TEST(ClipSynth, SameNameGivesTheSameSamples) {
    SynthClip a, b;
    ASSERT_TRUE(ClipSynth::make("wind", a));
    ASSERT_TRUE(ClipSynth::make("wind", b));
    EXPECT_EQ(a.samples, b.samples);
}

TEST(ClipSynth, LoopsJoinWithoutAClick) {
    for (const std::string& name : ClipSynth::names()) {
        const SynthClip& c = clip(name);
        if (!c.loop) continue;
        SCOPED_TRACE(name);
        // The step from the last sample to the first is no bigger than the
        // clip's ordinary steps from one sample to the next.
        std::vector<float> steps;
        for (std::size_t i = 1; i < c.samples.size(); ++i) steps.push_back(std::fabs(c.samples[i] - c.samples[i - 1]));
        std::sort(steps.begin(), steps.end());
        const float typicalLarge = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(c.samples.front() - c.samples.back()), typicalLarge);
    }
    for (const char* name : {"engine", "wind", "flight", "menu_music", "stall_horn", "wheel_roll"})
        EXPECT_TRUE(clip(name).loop) << name;
    for (const char* name : {"blast", "click", "takeoff", "level_complete", "level_failed", "gear_motor", "ring_chime",
                             "star_chime", "checkpoint_chime"})
        EXPECT_FALSE(clip(name).loop) << name;
}

TEST(ClipSynth, EachClipSoundsLikeItsName) {
    // The engine drone fires 60 times a second; the in-flight loop runs faster.
    EXPECT_NEAR(pitch(clip("engine"), 0.2f, 0.2f, 40, 400), 60.0f, 3.0f);
    EXPECT_NEAR(pitch(clip("flight"), 0.2f, 0.2f, 40, 400), 100.0f, 5.0f);
    // Take-off: the revs climb from idle to nearly twice as fast, and it gets louder.
    EXPECT_NEAR(pitch(clip("takeoff"), 0.02f, 0.1f, 45, 80), 62.0f, 6.0f);
    EXPECT_NEAR(pitch(clip("takeoff"), 3.0f, 0.2f, 90, 150), 113.0f, 8.0f);
    EXPECT_GT(rms(clip("takeoff"), 2.5f, 3.5f), rms(clip("takeoff"), 0.0f, 0.3f) * 1.5f);
    // A blast is loud at once and dies away.
    EXPECT_GT(rms(clip("blast"), 0.0f, 0.3f), rms(clip("blast"), 1.8f, 2.5f) * 10);
    // A click is over in a blink.
    EXPECT_LT(clip("click").seconds(), 0.1f);
    EXPECT_GT(rms(clip("click"), 0.0f, 0.005f), rms(clip("click"), 0.03f, 0.04f) * 10);
    // The jingles: a win climbs, a failure falls.
    EXPECT_GT(pitch(clip("level_complete"), 0.6f, 0.3f, 200, 1500), pitch(clip("level_complete"), 0.01f, 0.1f, 200, 1500) * 1.5f);
    EXPECT_LT(pitch(clip("level_failed"), 1.1f, 0.3f, 150, 800), pitch(clip("level_failed"), 0.05f, 0.2f, 150, 800) * 0.9f);
    // The stall horn is a steady high tone, the wheels a low rumble.
    EXPECT_GT(crossings(clip("stall_horn"), 0.0f, 1.0f), 700.0f);
    EXPECT_GT(lowShare(clip("wheel_roll"), 250), 0.7f);
    EXPECT_LT(lowShare(clip("stall_horn"), 250), 0.3f);
    EXPECT_NEAR(rms(clip("stall_horn"), 0.0f, 0.5f), rms(clip("stall_horn"), 0.5f, 1.0f), 0.05f);
    // The gear motor runs, then stops with a clunk.
    EXPECT_GT(rms(clip("gear_motor"), 1.0f, 2.0f), 0.05f);
    EXPECT_GT(rms(clip("gear_motor"), 2.72f, 2.8f), rms(clip("gear_motor"), 2.9f, 3.0f) * 3);
    // The chimes are bright, short and ring out; the star's sits highest, the checkpoint's lowest.
    for (const char* name : {"ring_chime", "star_chime", "checkpoint_chime"}) {
        SCOPED_TRACE(name);
        EXPECT_LT(clip(name).seconds(), 1.0f);
        EXPECT_GT(rms(clip(name), 0.0f, 0.15f), rms(clip(name), clip(name).seconds() - 0.1f, clip(name).seconds()) * 4);
    }
    EXPECT_GT(crossings(clip("star_chime"), 0.25f, 0.4f), crossings(clip("ring_chime"), 0.12f, 0.3f));
    EXPECT_GT(crossings(clip("ring_chime"), 0.12f, 0.3f), crossings(clip("checkpoint_chime"), 0.2f, 0.4f));
    // Menu music: notes come and go (it is not a drone).
    float lo = 1, hi = 0;
    for (float t = 0; t < 7.9f; t += 0.125f) {
        const float r = rms(clip("menu_music"), t, t + 0.06f);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_GT(hi, lo * 1.5f);
}

TEST(SynthClipLoader, RegistersSilentStandInsOfTheRightLengthWithoutReplacingClips) {
    AudioClips::clear();
    AudioClips::add(AudioClip::silent("wind", 9.0f));
    EXPECT_EQ(SynthClipLoader::registerClips(false), 14);
    EXPECT_FLOAT_EQ(AudioClips::find("wind")->length(), 9.0f);  // already there: kept
    const AudioClipPtr blast = AudioClips::find("blast");
    ASSERT_TRUE(blast);
    EXPECT_NEAR(blast->length(), 2.5f, 1e-3f);
    EXPECT_FALSE(blast->hasSamples());
    EXPECT_EQ(SynthClipLoader::registerClips(true), 0);  // all present now
    AudioClips::clear();
    EXPECT_EQ(SynthClipLoader::registerClips(true), 15);
    EXPECT_TRUE(AudioClips::find("engine")->hasSamples());
    AudioClips::clear();
}

}  // namespace
}  // namespace sky
