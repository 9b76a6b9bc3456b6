/*
 * Links the audio components to one backend: it keeps the live sources with their handles, the
 * clip buffers, and the listeners in the order they were enabled. Sources enter through sourceFor
 * and leave through releaseSource. beginFrame moves the backend's clock on; afterLateUpdate reads
 * where sources and listener have ended up, sends the source values that changed and places the
 * listener. Positions are kept from one update to the next to give velocities. The backend can be
 * swapped while sounds play, and main clips carry on from where they were.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/time/Time.h"

namespace sky {

SKY_ENGINE_SYSTEM(AudioSystem)

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {
    // The volume is a static that outlives any one engine, so a new system puts it back to full.
    AudioListener::setVolume(1);
}

AudioSystem::~AudioSystem() {
    // Sources go before buffers: OpenAL, for one, refuses to delete a buffer still attached to a
    // source.
    for (const Live& l : sources_) backend_->destroySource(l.handle);
    sources_.clear();
    dropBuffers();
}

AudioSystem* AudioSystem::current() {
    Engine* e = Engine::current();
    return e ? e->system<AudioSystem>() : nullptr;
}

void AudioSystem::dropBuffers() {
    for (auto& [clip, h] : buffers_) backend_->destroyBuffer(h);
    buffers_.clear();
}

AudioHandle AudioSystem::existingSource(const AudioSource* source) const {
    for (const Live& l : sources_)
        if (l.source == source) return l.handle;
    return 0;
}

AudioHandle AudioSystem::sourceFor(AudioSource* source) {
    if (AudioHandle h = existingSource(source)) return h;
    AudioHandle h = backend_->createSource();
    Vector3 at = source->transform() ? source->transform()->position() : Vector3();
    // Starting from the present position keeps the first velocity right: made at x = 10 and moved
    // to 10.5 within 0.1 s gives 5 m/s, where a start from the origin would give 105.
    sources_.push_back({source, h, at, {}});
    send(sources_.back(), paramsOf(sources_.back(), 0));
    return h;
}

void AudioSystem::releaseSource(const AudioSource* source) {
    for (auto it = sources_.begin(); it != sources_.end(); ++it) {
        if (it->source != source) continue;
        backend_->destroySource(it->handle);
        sources_.erase(it);
        // The loop must end here, as the erase has invalidated the iterator.
        return;
    }
}

AudioHandle AudioSystem::bufferFor(const AudioClipPtr& clip) {
    // Matched by clip object, not by name, so a clip that replaces another under the same name
    // gets its own buffer.
    for (auto& [c, h] : buffers_)
        if (c == clip) return h;
    AudioHandle h = backend_->createBuffer(*clip);
    buffers_.emplace_back(clip, h);
    return h;
}

void AudioSystem::pushParams(AudioSource* source) {
    // Zero seconds means no velocity is worked out here; lastPosition is left alone, so the next
    // afterLateUpdate can still measure the whole move.
    for (Live& l : sources_)
        if (l.source == source) send(l, paramsOf(l, 0));
}

void AudioSystem::send(Live& live, const AudioSourceParams& params) {
    backend_->setSourceParams(live.handle, params);
    live.sent = params;
}

namespace {
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool sameBits(Vector3 a, Vector3 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }
// Bit for bit, so a NaN or a signed zero still reaches the backend as it is.
bool sameParams(const AudioSourceParams& a, const AudioSourceParams& b) {
    return sameBits(a.volume, b.volume) && sameBits(a.pitch, b.pitch) && a.loop == b.loop && a.mute == b.mute &&
           sameBits(a.spatialBlend, b.spatialBlend) && sameBits(a.minDistance, b.minDistance) &&
           sameBits(a.maxDistance, b.maxDistance) && sameBits(a.dopplerLevel, b.dopplerLevel) &&
           sameBits(a.position, b.position) && sameBits(a.velocity, b.velocity);
}
}  // namespace

AudioSourceParams AudioSystem::paramsOf(const Live& live, float realSeconds) const {
    const AudioSource& s = *live.source;
    AudioSourceParams p;
    p.volume = Mathf::Clamp01(s.volume);
    p.pitch = Mathf::Clamp(s.pitch, -3.0f, 3.0f);
    if (p.pitch != p.pitch) p.pitch = 1;  // NaN
    p.loop = s.loop;
    p.mute = s.mute;
    p.spatialBlend = Mathf::Clamp01(s.spatialBlend);
    p.minDistance = Mathf::Max(0.0f, s.minDistance);
    // The far distance is raised to the near one when smaller: a minimum of 10 with a maximum of 5
    // goes out as 10 and 10.
    p.maxDistance = Mathf::Max(p.minDistance, s.maxDistance);
    p.dopplerLevel = Mathf::Max(0.0f, s.dopplerLevel);
    p.position = s.transform() ? s.transform()->position() : Vector3();
    if (realSeconds > 0) p.velocity = (p.position - live.lastPosition) / realSeconds;
    return p;
}

void AudioSystem::beginFrame() {
    backend_->advance(Time::unscaledDeltaTime());
}

AudioSystem::Raw AudioSystem::rawOf(const AudioSource& s) {
    return {s.volume, s.pitch, s.spatialBlend, s.minDistance, s.maxDistance, s.dopplerLevel, s.loop, s.mute};
}


void AudioSystem::afterLateUpdate() {
    const float dt = Time::unscaledDeltaTime();
    for (Live& l : sources_) {
        // Most sources stand still with the same values frame after frame:
        // the same values at the same finite place give the same parameters,
        // the velocity 0 again, so nothing is worked out.
        const Raw raw = rawOf(*l.source);
        const Transform* t = l.source->transform();
        const Vector3 at = t ? t->position() : Vector3();
        if (l.settled && sameBits(at, l.lastPosition) && std::isfinite(at.x + at.y + at.z) && raw.sameAs(l.raw))
            continue;
        AudioSourceParams p = paramsOf(l, dt);
        if (!sameParams(p, l.sent)) send(l, p);
        l.lastPosition = p.position;
        l.raw = raw;
        // A source that stops moving needs one more pass: it settles only once a velocity of 0 has
        // been worked out, so the backend is not left with its last speed.
        l.settled = sameBits(p.velocity, Vector3());
    }
    AudioListenerParams lp;
    if (AudioListener* l = activeListener()) {
        lp.position = l->transform()->position();
        lp.rotation = l->transform()->rotation();
    }
    if (dt > 0) lp.velocity = (lp.position - lastListenerPosition_) / dt;
    lastListenerPosition_ = lp.position;
    lp.gain = AudioListener::volume();
    backend_->setListener(lp);
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    // The states are read before the old sources are destroyed and matched to sources_ by index;
    // one-shots are not started again.
    std::vector<AudioPlayback> states;
    for (const Live& l : sources_) {
        states.push_back(backend_->playback(l.handle));
        backend_->destroySource(l.handle);
    }
    dropBuffers();
    backend_ = std::move(backend);
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        Live& l = sources_[i];
        l.handle = backend_->createSource();
        send(l, paramsOf(l, 0));
        const AudioClipPtr& clip = l.source->clip();
        if (!states[i].playing || !clip) continue;
        // A paused clip also reports playing, so it is started at its old time and then paused:
        // one paused at 3.2 s later resumes from 3.2 s.
        backend_->play(l.handle, bufferFor(clip), states[i].time);
        if (states[i].paused) backend_->pause(l.handle);
    }
}

void AudioSystem::listenerEnabled(AudioListener* l) {
    // Removing first keeps one entry per listener and moves it to the end: after A and B, enabling
    // A again gives B, A, and the search from the back finds A first.
    std::erase(listeners_, l);
    listeners_.push_back(l);
}

void AudioSystem::listenerDisabled(const AudioListener* l) {
    std::erase(listeners_, l);
}

AudioListener* AudioSystem::activeListener() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

}  // namespace sky
