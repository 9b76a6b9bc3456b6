/*
 * Plays clips through OpenAL on the default sound device. open returns a ready backend, or null
 * with the reason in why. Handles are looked up in sources_ and buffers_ to reach the OpenAL
 * objects; a source has one OpenAL source for its main clip, while one-shots borrow from the
 * shared pool voices_, where owner holds the borrowing source's handle and 0 marks a free voice.
 * apply turns parameters into OpenAL settings for both kinds, and advance returns finished voices.
 * The context made current in open must stay so until the destructor has deleted the sources and
 * buffers.
 */
#include "engine/audio_openal/OpenAlBackend.h"

#include <al.h>
#include <alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

namespace sky {

namespace {
constexpr int kMaxVoices = 24;  // one-shots sounding at once; the oldest gives way

// Mirrors z for OpenAL's right-handed axes, for velocities as well as positions. setListener
// mirrors in the same way; if the two disagreed, sounds would come from the wrong place.
void setPosition(unsigned al, ALenum what, Vector3 v) { alSource3f(al, what, v.x, v.y, -v.z); }
}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(std::string& why) {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        why = "no sound device";
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        // ctx may exist here yet have failed to become current, so it is destroyed before its
        // device is closed.
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        why = "the sound device would not start";
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    b->device_ = dev;
    b->context_ = ctx;
    const ALCchar* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    b->deviceName_ = name ? name : "?";
    // Settings of the current context, so they have to follow alcMakeContextCurrent. With a
    // minimum distance of 2 and a rolloff of 1, a source 8 away plays at 2 / 8 = 0.25 of its gain.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(1.0f);
    alSpeedOfSound(343.3f);
    return b;
}

OpenAlBackend::~OpenAlBackend() {
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached.
    // The context is released before it is destroyed, and the device closes last.
    for (Voice& v : voices_) alDeleteSources(1, &v.al);
    for (auto& [h, s] : sources_) alDeleteSources(1, &s.al);
    for (auto& [h, b] : buffers_) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(static_cast<ALCcontext*>(context_));
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

AudioHandle OpenAlBackend::createBuffer(const AudioClip& clip) {
    // Clears any earlier error, so that the checks below report only this method's own calls.
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    const int channels = std::clamp(clip.channels(), 1, 2);
    std::vector<std::int16_t> pcm;
    int rate = clip.frequency();
    if (clip.hasSamples()) {
        pcm.resize(clip.samples().size());
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(clip.samples()[i], -1.0f, 1.0f) * 32767.0f));
    } else {
        // A clip of only a length plays that long in silence.
        rate = 8000;
        // Holds at least one sample per channel, even for a length of 0. Half a second gives 4000
        // samples in mono and 8000 in stereo.
        pcm.assign(static_cast<std::size_t>(std::max(1.0f, clip.length() * rate)) * channels, 0);
    }
    alBufferData(b, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        Log::warning("sound: cannot load the clip '" + clip.name() + "' into the device");
        return 0;
    }
    const AudioHandle h = next_++;
    buffers_[h] = b;
    return h;
}

void OpenAlBackend::destroyBuffer(AudioHandle buffer) {
    auto it = buffers_.find(buffer);
    if (it == buffers_.end()) return;
    // A buffer still attached to a source cannot go: detach first.
    for (auto& [h, s] : sources_) {
        ALint cur = 0;
        alGetSourcei(s.al, AL_BUFFER, &cur);
        if (static_cast<ALuint>(cur) == it->second) {
            alSourceStop(s.al);
            alSourcei(s.al, AL_BUFFER, 0);
        }
    }
    for (Voice& v : voices_) {
        ALint cur = 0;
        alGetSourcei(v.al, AL_BUFFER, &cur);
        if (static_cast<ALuint>(cur) == it->second) {
            alSourceStop(v.al);
            alSourcei(v.al, AL_BUFFER, 0);
            // Hands the voice back to the pool at once, without waiting for advance.
            v.owner = 0;
        }
    }
    alDeleteBuffers(1, &it->second);
    buffers_.erase(it);
}

AudioHandle OpenAlBackend::createSource() {
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
        Log::warning("sound: the device has no more voices; a sound stays silent");
        return 0;
    }
    const AudioHandle h = next_++;
    sources_[h] = Source{s, {}, false};
    // Replaces OpenAL's own defaults with those of AudioSourceParams, so the source is set up even
    // before setSourceParams is called.
    apply(s, sources_[h].params, 1);
    return h;
}

void OpenAlBackend::destroySource(AudioHandle source) {
    auto it = sources_.find(source);
    if (it == sources_.end()) return;
    alSourceStop(it->second.al);
    alDeleteSources(1, &it->second.al);
    sources_.erase(it);
    // The voices themselves are kept for other sources; only this source's claim on them ends.
    for (Voice& v : voices_)
        if (v.owner == source) {
            alSourceStop(v.al);
            v.owner = 0;
        }
}

void OpenAlBackend::apply(unsigned al, const AudioSourceParams& p, float volumeScale) const {
    // The product is clamped, not each factor: volume 0.5 with a scale of 3 gives 1.5 and plays at
    // 1.
    alSourcef(al, AL_GAIN, p.mute ? 0.0f : std::clamp(p.volume * volumeScale, 0.0f, 1.0f));
    // OpenAL cannot play backwards; a negative pitch plays forwards at its size.
    alSourcef(al, AL_PITCH, std::clamp(std::fabs(p.pitch), 0.01f, 3.0f));
    // The blend acts as a switch: below 0.5 the source sits at the listener's own position with no
    // falloff, from 0.5 up it is fully placed in the world.
    const bool placed = p.spatialBlend >= 0.5f;
    alSourcei(al, AL_SOURCE_RELATIVE, placed ? AL_FALSE : AL_TRUE);
    if (placed) {
        setPosition(al, AL_POSITION, p.position);
        // OpenAL's Doppler factor is global; a source's level scales its velocity instead.
        setPosition(al, AL_VELOCITY, p.velocity * std::clamp(p.dopplerLevel, 0.0f, 5.0f));
        alSourcef(al, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
        alSourcef(al, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
        alSourcef(al, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        alSource3f(al, AL_POSITION, 0, 0, 0);
        alSource3f(al, AL_VELOCITY, 0, 0, 0);
        alSourcef(al, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

void OpenAlBackend::setSourceParams(AudioHandle source, const AudioSourceParams& params) {
    auto it = sources_.find(source);
    if (it == sources_.end()) return;
    if (params.pitch < 0 && !warnedPitch_) {
        warnedPitch_ = true;
        Log::info("sound: backwards playback is not available; negative pitch plays forwards");
    }
    it->second.params = params;
    apply(it->second.al, params, 1);
    alSourcei(it->second.al, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    // One-shots already sounding follow their source's new values, each with the volume scale it
    // was started with. Looping is left out, since a one-shot must end.
    for (Voice& v : voices_)
        if (v.owner == source) apply(v.al, params, v.volumeScale);
}

void OpenAlBackend::play(AudioHandle source, AudioHandle buffer, float offsetSeconds) {
    auto it = sources_.find(source);
    auto b = buffers_.find(buffer);
    if (it == sources_.end()) return;
    // OpenAL does not let the buffer of a playing or paused source be changed, so the stop comes
    // first. With an unknown buffer the source is therefore left stopped.
    alSourceStop(it->second.al);
    it->second.paused = false;
    if (b == buffers_.end()) return;
    alSourcei(it->second.al, AL_BUFFER, static_cast<ALint>(b->second));
    alSourcef(it->second.al, AL_SEC_OFFSET, std::max(0.0f, offsetSeconds));
    alSourcePlay(it->second.al);
}

void OpenAlBackend::pause(AudioHandle source) {
    auto it = sources_.find(source);
    if (it == sources_.end()) return;
    ALint state = 0;
    alGetSourcei(it->second.al, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        alSourcePause(it->second.al);
        it->second.paused = true;
    }
}

void OpenAlBackend::resume(AudioHandle source) {
    auto it = sources_.find(source);
    // The flag guards against starting a source that was never paused: alSourcePlay would play a
    // stopped one again from the beginning.
    if (it == sources_.end() || !it->second.paused) return;
    alSourcePlay(it->second.al);
    it->second.paused = false;
}

void OpenAlBackend::stop(AudioHandle source) {
    auto it = sources_.find(source);
    if (it == sources_.end()) return;
    alSourceStop(it->second.al);
    // Stopping alone leaves the source in the stopped state; the rewind puts it back to its
    // initial one, at the start of the clip.
    alSourceRewind(it->second.al);
    it->second.paused = false;
    for (Voice& v : voices_)
        if (v.owner == source) {
            alSourceStop(v.al);
            v.owner = 0;
        }
}

void OpenAlBackend::playOneShot(AudioHandle source, AudioHandle buffer, float volumeScale) {
    auto it = sources_.find(source);
    auto b = buffers_.find(buffer);
    if (it == sources_.end() || b == buffers_.end()) return;
    Voice* voice = nullptr;
    for (Voice& v : voices_)
        if (v.owner == 0) {
            voice = &v;
            break;
        }
    if (!voice && voices_.size() < kMaxVoices) {
        alGetError();
        ALuint al = 0;
        alGenSources(1, &al);
        if (alGetError() == AL_NO_ERROR) {
            voices_.push_back({al, 0, 1});
            voice = &voices_.back();
        }
    }
    if (!voice) {
        // The device can run out of sources before kMaxVoices is reached. The pool then stays at
        // the size it has, and with no voice at all the one-shot is dropped.
        if (voices_.empty()) return;
        voice = &voices_.front();  // all busy: the oldest gives way
        std::rotate(voices_.begin(), voices_.begin() + 1, voices_.end());
        // The rotation moved the chosen voice to the back, so the pointer has to be taken again;
        // the old one now points at a different voice whenever the pool holds more than one.
        voice = &voices_.back();
    }
    alSourceStop(voice->al);
    voice->owner = source;
    voice->volumeScale = std::max(0.0f, volumeScale);
    apply(voice->al, it->second.params, voice->volumeScale);
    alSourcei(voice->al, AL_LOOPING, AL_FALSE);
    alSourcei(voice->al, AL_BUFFER, static_cast<ALint>(b->second));
    alSourcePlay(voice->al);
}

AudioPlayback OpenAlBackend::playback(AudioHandle source) const {
    AudioPlayback p;
    auto it = sources_.find(source);
    if (it == sources_.end()) return p;
    ALint state = 0;
    alGetSourcei(it->second.al, AL_SOURCE_STATE, &state);
    // A paused source still counts as playing, so its time is reported and not 0.
    p.playing = state == AL_PLAYING || state == AL_PAUSED;
    p.paused = state == AL_PAUSED;
    ALfloat t = 0;
    alGetSourcef(it->second.al, AL_SEC_OFFSET, &t);
    p.time = p.playing ? t : 0.0f;
    for (const Voice& v : voices_) {
        if (v.owner != source) continue;
        ALint vs = 0;
        alGetSourcei(v.al, AL_SOURCE_STATE, &vs);
        // The state is asked for here because owner stays set after a one-shot ends, until the
        // next advance.
        if (vs == AL_PLAYING || vs == AL_PAUSED) ++p.oneShots;
    }
    return p;
}

void OpenAlBackend::setListener(const AudioListenerParams& l) {
    alListener3f(AL_POSITION, l.position.x, l.position.y, -l.position.z);
    alListener3f(AL_VELOCITY, l.velocity.x, l.velocity.y, -l.velocity.z);
    const Vector3 f = l.rotation * Vector3::forward(), u = l.rotation * Vector3::up();
    // OpenAL takes the forward vector first, then up, both with z mirrored like the position.
    const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::clamp(l.gain, 0.0f, 1.0f));
}

// The frame time is not needed, as the device keeps its own clock. Without this call finished
// voices would stay claimed, and a full pool would have to take voices over for each new one-shot.
void OpenAlBackend::advance(float) {
    // Voices whose one-shot has finished go back to the pool.
    for (Voice& v : voices_) {
        if (v.owner == 0) continue;
        ALint state = 0;
        alGetSourcei(v.al, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED || state == AL_INITIAL) v.owner = 0;
    }
}

}  // namespace sky
