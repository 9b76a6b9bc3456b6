/*
 * Builds short mono clips as float samples from noise, filters, wavetable tones and envelopes.
 * make looks the name up in the table from makers, resets the output, holds the sample rate to its
 * range and calls the recipe's function, which fills a working buffer and passes it to finish for
 * scaling to a peak. Tone phases are counted in cycles, not radians, so a steady tone joins up in
 * a loop when it covers a whole number of cycles. names, lengthOf and makeAll work from the same
 * table.
 */
#include "engine/audio_openal/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace sky {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Deterministic white noise in [-1, 1].
struct Noise {
    // Must not be 0: the shifts and xors in next would then give 0 for ever, which is why a zero
    // seed becomes 1.
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The 32-bit state divided by 2^31 lies between 0 and 2; taking 1 off centres it on 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// One-pole filter: each call moves y by the fraction a of its distance to the input, and a higher
// cutoff brings a nearer to 1. y carries over between calls, so each signal needs a filter of its
// own.
struct LowPass {
    float a, y = 0;
    LowPass(float cutoffHz, int rate) : a(1.0f - std::exp(-kTwoPi * cutoffHz / rate)) {}
    float operator()(float x) { return y += a * (x - y); }
};

// Turns a MIDI note number into Hz: 69 is 440 Hz and 12 notes double it, so 81 gives 880 Hz.
float midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// One cycle of a waveform, read with linear interpolation: far cheaper than
// summing sines per sample, which matters since all of this runs at start-up.
class Wavetable {
public:
    static constexpr int kSize = 2048;
    template <class F>
    explicit Wavetable(F cycle) {
        // The extra entry at kSize repeats the start of the cycle, so interpolating from index
        // 2047 needs no wrap.
        for (int i = 0; i <= kSize; ++i) table_[i] = cycle(kTwoPi * static_cast<float>(i) / kSize);
    }
    // Only the fraction of the phase counts: 3.25 reads index 512, a quarter of the way round. A
    // double keeps that fraction fine even after many cycles.
    float operator()(double phase) const {
        double p = (phase - std::floor(phase)) * kSize;
        int i = static_cast<int>(p);
        float f = static_cast<float>(p - i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    float table_[kSize + 1];
};

template <int Harmonics>
const Wavetable& sawTable() {
    // Each harmonic count has its own table, filled on first use. The highest overtone is
    // Harmonics times the tone: with 8, a 1046.5 Hz note reaches about 8372 Hz.
    static const Wavetable t([](float x) {
        float s = 0;
        for (int n = 1; n <= Harmonics; ++n) s += std::sin(x * n) / n;
        return s * 0.6f;
    });
    return t;
}
const Wavetable& sineTable() {
    static const Wavetable t([](float x) { return std::sin(x); });
    return t;
}
// Harmonics with fixed phase offsets: a firing pulse rather than a buzz.
const Wavetable& pulseTable() {
    static const Wavetable t([](float x) {
        float s = 0;
        for (int n = 1; n <= 10; ++n) s += std::sin(x * n + 0.7f * n) / std::pow(static_cast<float>(n), 0.8f);
        return s;
    });
    return t;
}

float saw5(double phase) { return sawTable<5>()(phase); }
float saw6(double phase) { return sawTable<6>()(phase); }
float saw8(double phase) { return sawTable<8>()(phase); }
// Starts at its peak: 1 at phase 0, -1 at half a cycle, then back up to 1.
float tri(double phase) {
    float p = static_cast<float>(phase - std::floor(phase));
    return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}
float sine(double phase) { return sineTable()(phase); }

// Attack, then exponential decay, with a short release at the end of the note.
float pluck(float t, float length, float attack, float decay) {
    if (t < 0 || t >= length) return 0;
    float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    // The last 20 ms ramp down to 0, so a note that is still ringing when its length is up ends
    // without a click.
    float release = std::min(1.0f, (length - t) / 0.02f);
    return env * release;
}

// Noise that loops: the tail is cross-faded into the head.
std::vector<float> loopedNoise(int n, int rate, float cutoffHz, std::uint32_t seed) {
    // At 22050 Hz a 2 s loop fades over 2205 samples, a tenth of a second; a very short loop is
    // held to a quarter of its length.
    const int fade = std::min(n / 4, rate / 10);
    Noise noise(seed);
    LowPass lp(cutoffHz, rate);
    LowPass lp2(cutoffHz, rate);
    // The noise runs on past the loop by the length of the fade. At i = 0 the blend is all raw[n],
    // the sample that follows raw[n - 1] at the end of out, so the wrap carries straight on.
    std::vector<float> raw(n + fade);
    for (int i = 0; i < rate / 20; ++i) lp2(lp(noise.next()));  // settle the filters
    for (auto& v : raw) v = lp2(lp(noise.next()));
    std::vector<float> out(raw.begin(), raw.begin() + n);
    for (int i = 0; i < fade; ++i) {
        float w = static_cast<float>(i) / fade;  // equal-power blend of tail into head
        out[i] = raw[i] * std::sqrt(w) + raw[n + i] * std::sqrt(1.0f - w);
    }
    return out;
}

// Scales the loudest sample to peak: with a largest value of 2 and a peak of 0.8 the gain is 0.4.
// The tiny starting m keeps an all-zero buffer from dividing by 0.
void finish(SynthClip& clip, std::vector<float>& buf, float peak) {
    float m = 1e-6f;
    for (float v : buf) m = std::max(m, std::fabs(v));
    const float g = peak / m;
    clip.samples.resize(buf.size());
    for (std::size_t i = 0; i < buf.size(); ++i) clip.samples[i] = std::clamp(buf[i] * g, -1.0f, 1.0f);
}

// Piston engine: a firing pulse rich in harmonics, an uneven half-rate
// beat between cylinders, and combustion noise gated by the pulse.
float engineVoice(double phase, float noise) {
    float pulse = pulseTable()(phase);
    // This sine runs at half the firing rate, so a loop needs an even number of firing cycles to
    // join; 120 and 300 both fit.
    float beat = 1.0f + 0.35f * sine(phase * 0.5);
    float gate = 0.5f + 0.5f * sine(phase);
    return (pulse * 0.5f + noise * gate * 1.5f) * beat;
}

void makeEngine(SynthClip& c) {
    const int rate = c.sampleRate, n = rate * 2;
    const double f0 = 60.0;  // 120 whole firing cycles in the 2 s loop
    auto noise = loopedNoise(n, rate, 900, 11);
    std::vector<float> buf(n);
    for (int i = 0; i < n; ++i) buf[i] = engineVoice(f0 * i / rate, noise[i]);
    c.loop = true;
    finish(c, buf, 0.8f);
}

void makeWind(SynthClip& c) {
    const int rate = c.sampleRate, n = rate * 3;
    auto low = loopedNoise(n, rate, 500, 21);
    auto high = loopedNoise(n, rate, 2500, 22);
    std::vector<float> buf(n);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / n;  // one loop = one gust cycle
        // Both sines finish whole cycles as t goes from 0 to 1, so the gust ends where it began.
        // It stays within 0.2 and 1.
        float gust = 0.6f + 0.3f * std::sin(kTwoPi * t) + 0.1f * std::sin(kTwoPi * 3 * t + 1.0f);
        // The second term is scaled by gust twice, so it gains on the low noise as the gust rises.
        buf[i] = (low[i] * 0.7f + (high[i] - low[i]) * 0.5f * gust) * gust;
    }
    c.loop = true;
    finish(c, buf, 0.7f);
}

void makeBlast(SynthClip& c) {
    const int rate = c.sampleRate, n = static_cast<int>(rate * 2.5f);
    // The crackle has its own generator, so its draws do not shift the noise of the roar.
    Noise noise(31), crackle(32);
    float lp = 0, lp2 = 0;
    double thumpPhase = 0;
    std::vector<float> buf(n);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / rate;
        float env = std::min(1.0f, t / 0.005f) * std::exp(-t / 0.45f);
        float cutoff = 200.0f + 5000.0f * std::exp(-t / 0.25f);  // the roar darkens as it dies away
        // The cutoff falls from 5200 Hz towards 200 during the clip, so the coefficient is worked
        // out for each sample; a LowPass fixes it when built.
        float a = 1.0f - std::exp(-kTwoPi * cutoff / rate);
        lp += a * (noise.next() - lp);
        lp2 += a * (lp - lp2);
        // Adding frequency / rate for each sample keeps the phase continuous while the pitch falls
        // from 60 Hz towards 30. Multiplying the current frequency by t would give a different,
        // wrong pitch.
        thumpPhase += (30.0 + 30.0 * std::exp(-t / 0.15f)) / rate;
        float thump = sine(thumpPhase) * std::exp(-t / 0.3f);
        // A draw above 0.997 comes up about 0.15% of the time, some 33 pops a second at 22050 Hz.
        // The second draw sets the pop's size and sign.
        float pop = (t < 1.2f && crackle.next() > 0.997f) ? crackle.next() * std::exp(-t / 0.4f) * 2.0f : 0.0f;
        buf[i] = lp2 * env * 3.0f + thump * 1.2f + pop;
    }
    finish(c, buf, 0.95f);
}

void makeClick(SynthClip& c) {
    const int rate = c.sampleRate, n = rate * 40 / 1000;
    Noise noise(41);
    std::vector<float> buf(n);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / rate;
        float body = sine(1800.0 * t) * std::exp(-t / 0.004f);
        // The noise fades five times as fast as the tone, so it only sharpens the very start of
        // the click.
        float snap = noise.next() * std::exp(-t / 0.0008f);
        buf[i] = body + 0.5f * snap;
    }
    finish(c, buf, 0.6f);
}

void makeTakeoff(SynthClip& c) {
    const int rate = c.sampleRate, n = rate * 4;
    Noise noise(51);
    LowPass air(1200, rate), gateNoise(900, rate);
    double phase = 0;
    std::vector<float> buf(n);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / rate;
        float spool = 1.0f - std::exp(-t / 0.9f);  // revs climb to full power
        // The phase is summed for the same reason as in makeBlast: the frequency moves, here from
        // 60 Hz towards 115.
        phase += (60.0 + 55.0 * spool) / rate;
        float level = 0.35f + 0.65f * spool;
        // Fades out over the last 0.3 s. The 4.0 is the clip's length in seconds and has to change
        // with n.
        float tail = std::min(1.0f, (4.0f - t) / 0.3f);
        buf[i] = (engineVoice(phase, gateNoise(noise.next())) * level + air(noise.next()) * 2.5f * spool) * tail;
    }
    finish(c, buf, 0.9f);
}

void makeFlight(SynthClip& c) {
    const int rate = c.sampleRate, n = rate * 3;
    const double f0 = 100.0;  // cruise revs: 300 cycles per loop
    auto combustion = loopedNoise(n, rate, 1000, 61);
    auto air = loopedNoise(n, rate, 700, 62);
    std::vector<float> buf(n);
    for (int i = 0; i < n; ++i) buf[i] = engineVoice(f0 * i / rate, combustion[i]) * 0.7f + air[i] * 1.6f;
    c.loop = true;
    finish(c, buf, 0.75f);
}

// start and length are in seconds; pitch is a MIDI note number, as midi takes it.
struct Note {
    float start, length, pitch, gain;
};

// Mixes by adding, so notes may overlap and the sum may pass 1 until finish scales it. The voice
// is given the time since its own note began. Samples that would fall past the end of buf are
// dropped, not wrapped to the start.
void renderNotes(std::vector<float>& buf, int rate, const std::vector<Note>& notes,
                 const std::function<float(double freq, float t, float length)>& voice) {
    for (const Note& nt : notes) {
        const double f = midi(nt.pitch);
        const int s0 = static_cast<int>(nt.start * rate), len = static_cast<int>(nt.length * rate);
        for (int i = 0; i < len && s0 + i < static_cast<int>(buf.size()); ++i) {
            float t = static_cast<float>(i) / rate;
            buf[s0 + i] += voice(f, t, nt.length) * nt.gain;
        }
    }
}

void makeMenuMusic(SynthClip& c) {
    // 4 bars at 120 beats a minute, C - G - Am - F, bass, soft chords and a tune.
    const int rate = c.sampleRate, n = rate * 8;
    const float beat = 0.5f;
    const float roots[4] = {48, 43, 45, 41};  // C3 G2 A2 F2
    const float chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
    const float tune[16] = {72, 76, 79, 76, 74, 79, 83, 79, 76, 72, 69, 72, 77, 76, 74, 72};
    std::vector<Note> bass, pad, lead;
    for (int bar = 0; bar < 4; ++bar) {
        for (int b = 0; b < 4; ++b) {
            // Every second beat jumps up an octave: the first bar plays 48, 60, 48, 60.
            bass.push_back({(bar * 4 + b) * beat, beat * 0.9f, roots[bar] + (b % 2 ? 12.0f : 0.0f), 0.5f});
            lead.push_back({(bar * 4 + b) * beat, beat * 0.8f, tune[bar * 4 + b], 0.3f});
        }
        // A chord ends 0.05 s short of its bar, so the last one has faded out before the loop
        // wraps at 8 s.
        for (float p : chords[bar]) pad.push_back({bar * 4 * beat, 4 * beat - 0.05f, p, 0.12f});
    }
    std::vector<float> buf(n, 0.0f);
    renderNotes(buf, rate, bass, [](double f, float t, float len) { return tri(f * t) * pluck(t, len, 0.01f, 0.3f); });
    renderNotes(buf, rate, pad, [](double f, float t, float len) {
        float env = std::min({1.0f, t / 0.3f, (len - t) / 0.3f});
        return (tri(f * t) + 0.3f * sine(f * t * 2)) * env;
    });
    renderNotes(buf, rate, lead,
                [](double f, float t, float len) { return saw6(f * t) * 0.6f * pluck(t, len, 0.005f, 0.18f); });
    c.loop = true;
    finish(c, buf, 0.7f);
}

// Phase of a tone of frequency f with a vibrato of `depth` (a fraction of f) at `rate` Hz.
double vibrato(double f, float t, float depth, float rate) {
    // This is the integral over time of f * (1 + depth * sin(2 pi * rate * t)), in cycles. With a
    // depth of 0.004 a 1046.5 Hz tone sways by about 4.2 Hz either way.
    return f * t - f * depth * std::cos(kTwoPi * rate * t) / (kTwoPi * rate);
}

float brass(double ph, float t, float len) {
    float env = std::min({1.0f, t / 0.02f, (len - t) / 0.08f});
    return saw8(ph) * env;
}

void makeLevelComplete(SynthClip& c) {
    const int rate = c.sampleRate, n = static_cast<int>(rate * 1.6f);
    const std::vector<Note> notes = {
        {0.00f, 0.14f, 72, 0.5f}, {0.14f, 0.14f, 76, 0.5f}, {0.28f, 0.14f, 79, 0.5f}, {0.42f, 1.1f, 84, 0.6f}};
    std::vector<float> buf(n, 0.0f);
    renderNotes(buf, rate, notes, [](double f, float t, float len) {
        // Only the last note is longer than 0.5 s, so it alone gets the vibrato; it is also the
        // only one to last into the decay that begins at 0.3 s.
        double ph = len > 0.5f ? vibrato(f, t, 0.004f, 5.5f) : f * t;
        return brass(ph, t, len) * (t > 0.3f ? std::exp(-(t - 0.3f) / 0.6f) : 1.0f);
    });
    finish(c, buf, 0.8f);
}

void makeLevelFailed(SynthClip& c) {
    // The sad trombone: three falling steps and a long wobbling last note.
    const int rate = c.sampleRate, n = rate * 2;
    const std::vector<Note> notes = {
        {0.0f, 0.32f, 67, 0.5f}, {0.34f, 0.32f, 66, 0.5f}, {0.68f, 0.32f, 65, 0.5f}, {1.02f, 0.95f, 64, 0.5f}};
    std::vector<float> buf(n, 0.0f);
    renderNotes(buf, rate, notes, [](double f, float t, float len) {
        // The length again picks out the last note, which sways by 1.2% either way, six times a
        // second.
        double ph = len > 0.5f ? vibrato(f, t, 0.012f, 6.0f) : f * t;
        return saw5(ph) * std::min({1.0f, t / 0.04f, (len - t) / 0.15f});
    });
    finish(c, buf, 0.8f);
}

void makeStallHorn(SynthClip& c) {
    // Two harsh tones a third apart, both whole cycles per second, so 1 s loops.
    const int rate = c.sampleRate, n = rate;
    std::vector<float> buf(n);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        float sq = (sine(440.0 * t) > 0 ? 1.0f : -1.0f) * 0.4f + saw6(554.0 * t) * 0.6f;
        // The level swings between 0.6 and 1 eight times a second, also a whole number of cycles
        // in the loop.
        buf[i] = sq * (0.8f + 0.2f * sine(8.0 * t));
    }
    c.loop = true;
    finish(c, buf, 0.6f);
}

void makeWheelRoll(SynthClip& c) {
    const int rate = c.sampleRate, n = rate * 2;
    auto rumble = loopedNoise(n, rate, 140, 81);
    auto grit = loopedNoise(n, rate, 1500, 82);
    std::vector<float> buf(n);
    const int joints = 8;  // tyres cross a joint in the concrete every quarter second
    for (int i = 0; i < n; ++i) {
        float pos = static_cast<float>(i) * joints / n;
        // The 2.0 is the loop's length in seconds and must agree with n. pos runs from 0 to 8 over
        // those 2 s, so a pos of 1.5 is 0.125 s after a joint.
        float tj = (pos - std::floor(pos)) * 2.0f / joints;  // seconds since the last joint
        // By the next joint, 0.25 s later, the bump has decayed to under a thousandth, so
        // restarting it makes no step.
        float bump = std::sin(kTwoPi * 45.0f * tj) * std::exp(-tj / 0.03f);
        buf[i] = rumble[i] * 3.0f + (grit[i] - rumble[i]) * 0.3f + bump * 0.5f;
    }
    c.loop = true;
    finish(c, buf, 0.6f);
}

void makeGearMotor(SynthClip& c) {
    const int rate = c.sampleRate, n = rate * 3;
    Noise noise(91);
    LowPass thud(200, rate);
    double phase = 0;
    std::vector<float> buf(n);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / rate;
        // Reaches full speed at 0.4 s, holds until 2.6 s and is down to 0 at 2.75 s, just after
        // the clunk begins at 2.72 s.
        float run = t < 2.6f ? std::min(1.0f, t / 0.4f) : std::max(0.0f, 1.0f - (t - 2.6f) / 0.15f);
        phase += (120.0 + 140.0 * run) / rate;  // spins up, then winds down as it stops
        float whine = saw8(phase) * 0.6f + sine(phase * 6.0) * 0.3f * (0.6f + 0.4f * sine(phase * 0.25));
        float level = run * (1.0f + 0.05f * sine(t * 3.0));
        float tc = t - 2.72f;  // the gear locks with a clunk
        // The filter is fed only once the clunk begins, so its output builds up from 0 there.
        float clunk = tc >= 0 ? thud(noise.next()) * 8.0f * std::exp(-tc / 0.05f) : 0.0f;
        buf[i] = whine * level * 0.6f + clunk;
    }
    finish(c, buf, 0.7f);
}

// A bell-like chime: each note a sine with a quieter octave and fifth above,
// struck and ringing out. Rings, stars and checkpoints each get their own.
void makeChime(SynthClip& c, const std::vector<Note>& notes, float seconds) {
    // seconds has to cover the last note, since renderNotes cuts what runs over: the ring chime's
    // ends at 0.09 + 0.5 = 0.59 s in a clip of 0.6 s.
    const int rate = c.sampleRate, n = static_cast<int>(rate * seconds);
    std::vector<float> buf(n, 0.0f);
    renderNotes(buf, rate, notes, [](double f, float t, float len) {
        // The octave dies away sooner than the other two partials, so the strike is brighter than
        // the ring that follows.
        float ring = sine(f * t) + 0.35f * sine(2.0 * f * t) * std::exp(-t / 0.12f) + 0.15f * sine(3.0 * f * t);
        return ring * pluck(t, len, 0.003f, 0.25f);
    });
    finish(c, buf, 0.7f);
}
// Ring passed: a quick rising fifth.
void makeRingChime(SynthClip& c) { makeChime(c, {{0.0f, 0.25f, 84, 0.6f}, {0.09f, 0.5f, 91, 0.7f}}, 0.6f); }
// Star: a sparkling major arpeggio.
void makeStarChime(SynthClip& c) {
    makeChime(c, {{0.0f, 0.3f, 88, 0.5f}, {0.07f, 0.3f, 92, 0.5f}, {0.14f, 0.3f, 95, 0.5f}, {0.21f, 0.5f, 100, 0.6f}},
              0.75f);
}
// Checkpoint: two low, solid notes, a gate closing behind you.
void makeCheckpointChime(SynthClip& c) {
    makeChime(c, {{0.0f, 0.35f, 72, 0.7f}, {0.16f, 0.6f, 79, 0.7f}, {0.16f, 0.6f, 76, 0.4f}}, 0.8f);
}

using Maker = void (*)(SynthClip&);
struct Recipe {
    std::string name;
    Maker make;
    float seconds;  // what make() produces; kept here so a silent stand-in can match it
};
const std::vector<Recipe>& makers() {
    // A maker whose length changes needs its seconds changed here too, since lengthOf answers from
    // this table. The order of the rows is the order of names and makeAll.
    static const std::vector<Recipe> m = {
        {"engine", makeEngine, 2.0f},
        {"wind", makeWind, 3.0f},
        {"blast", makeBlast, 2.5f},
        {"click", makeClick, 0.04f},
        {"takeoff", makeTakeoff, 4.0f},
        {"flight", makeFlight, 3.0f},
        {"menu_music", makeMenuMusic, 8.0f},
        {"level_complete", makeLevelComplete, 1.6f},
        {"level_failed", makeLevelFailed, 2.0f},
        {"stall_horn", makeStallHorn, 1.0f},
        {"wheel_roll", makeWheelRoll, 2.0f},
        {"gear_motor", makeGearMotor, 3.0f},
        {"ring_chime", makeRingChime, 0.6f},
        {"star_chime", makeStarChime, 0.75f},
        {"checkpoint_chime", makeCheckpointChime, 0.8f},
    };
    return m;
}

}  // namespace

const std::vector<std::string>& ClipSynth::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const Recipe& r : makers()) v.push_back(r.name);
        return v;
    }();
    return n;
}

// An unknown name leaves out untouched. A rate outside 8000 to 96000 is moved to the nearer end,
// so read out.sampleRate instead of assuming the rate asked for.
bool ClipSynth::make(const std::string& name, SynthClip& out, int sampleRate) {
    for (const Recipe& r : makers()) {
        if (r.name != name) continue;
        // Makers set loop only when it is true, so a reused clip must be reset or it could keep an
        // old flag.
        out = SynthClip{};
        out.name = name;
        out.sampleRate = std::clamp(sampleRate, 8000, 96000);
        r.make(out);
        return true;
    }
    return false;
}

float ClipSynth::lengthOf(const std::string& name) {
    for (const Recipe& r : makers())
        if (r.name == name) return r.seconds;
    return 0;
}

std::vector<SynthClip> ClipSynth::makeAll(int sampleRate) {
    std::vector<SynthClip> all;
    for (auto& name : names()) {
        SynthClip c;
        // The result needs no check, because the names come from the table that make searches.
        make(name, c, sampleRate);
        all.push_back(std::move(c));
    }
    return all;
}

}  // namespace sky
