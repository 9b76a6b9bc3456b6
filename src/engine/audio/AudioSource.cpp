/*
 * Gives a scene object a voice by passing its calls on to the backend of the current AudioSystem.
 * The component holds only its settings and the clip; whether it plays and how far it has got are
 * asked of the backend each time. Play, PlayOneShot and OnEnable create the backend source when
 * there is none, while the other calls use only an existing one and otherwise do nothing or answer
 * false or 0. Handles are looked up anew in each call, because a change of backend replaces them.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"

namespace sky {

SKY_COMPONENT(AudioSource)

void AudioSource::Describe(TypeInfo<AudioSource>& t) {
    // The clip goes through setClip, so writing a different one through this property also stops
    // the sound.
    t.property<AudioClipPtr>(
         "clip", [](const AudioSource& s) { return s.clip(); },
         [](AudioSource& s, const AudioClipPtr& c) { s.setClip(c); })
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("dopplerLevel", &AudioSource::dopplerLevel)
        .field("mute", &AudioSource::mute)
        // What the source is doing, for dumps and scenarios: which sounds play.
        .readOnly<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); })
        .readOnly<bool>("isPaused", [](const AudioSource& s) { return s.isPaused(); })
        .readOnly<float>("time", [](const AudioSource& s) { return s.time(); })
        .readOnly<int>("oneShotsPlaying", [](const AudioSource& s) { return s.oneShotsPlaying(); })
        .operation("Play", &AudioSource::Play)
        .operation("Stop", &AudioSource::Stop)
        .operation("Pause", &AudioSource::Pause)
        .operation("UnPause", &AudioSource::UnPause)
        .validate([](const AudioSource& s) -> std::string {
            // The ranges are tested in negated form because NaN fails every ordered comparison:
            // this way it is reported, whereas volume < 0 || volume > 1 would accept it.
            if (!(s.volume >= 0 && s.volume <= 1)) return "volume must be within [0, 1]";
            if (!(s.pitch >= -3 && s.pitch <= 3)) return "pitch must be within [-3, 3]";
            if (!(s.spatialBlend >= 0 && s.spatialBlend <= 1)) return "spatialBlend must be within [0, 1]";
            if (!(s.minDistance >= 0)) return "minDistance must not be negative";
            if (!(s.maxDistance > s.minDistance)) return "maxDistance must be greater than minDistance";
            if (!(s.dopplerLevel >= 0)) return "dopplerLevel must not be negative";
            return {};
        });
}

AudioSource::~AudioSource() {
    // The system keeps a pointer to this component, so its entry must go too; if OnDisable has
    // already released it, this finds nothing and returns.
    if (AudioSystem* sys = AudioSystem::current()) sys->releaseSource(this);
}

void AudioSource::setClip(AudioClipPtr clip) {
    // Setting the same clip again leaves it playing. The comparison is by object, so a new clip
    // under the old name does count as a change.
    if (clip == clip_) return;
    // One-shots still sounding end here too, since the backend's stop covers them.
    Stop();
    clip_ = std::move(clip);
}

bool AudioSource::setClip(std::string_view name) {
    AudioClipPtr c = AudioClips::find(name);
    if (!c) {
        Log::error("AudioSource: no audio clip named '" + std::string(name) + "'");
        return false;
    }
    setClip(std::move(c));
    return true;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::warning("AudioSource on '" + (gameObject() ? gameObject()->path() : std::string("?")) +
                     "': cannot play while switched off or inactive");
        return;
    }
    AudioSystem* sys = AudioSystem::current();
    if (!clip_ || !sys) return;
    AudioHandle h = sys->sourceFor(this);
    // The values go out before the sound starts, so a volume set just before Play holds from the
    // start instead of after the next frame update.
    sys->pushParams(this);
    sys->backend().play(h, sys->bufferFor(clip_), 0);
    // What plays when, for the log file: a run's sound can be checked without ears.
    Log::debug([&](LogText& t) { t << "Sound: " << clip_->name() << " on " << gameObject()->name(); });
}

void AudioSource::Stop() {
    if (AudioSystem* sys = AudioSystem::current())
        if (AudioHandle h = sys->existingSource(this)) sys->backend().stop(h);
}

void AudioSource::Pause() {
    if (AudioSystem* sys = AudioSystem::current())
        if (AudioHandle h = sys->existingSource(this)) sys->backend().pause(h);
}

void AudioSource::UnPause() {
    if (AudioSystem* sys = AudioSystem::current())
        if (AudioHandle h = sys->existingSource(this)) sys->backend().resume(h);
}

bool AudioSource::isPlaying() const {
    AudioSystem* sys = AudioSystem::current();
    AudioHandle h = sys ? sys->existingSource(this) : 0;
    if (!h) return false;
    AudioPlayback p = sys->backend().playback(h);
    // The backend counts a paused clip as playing; here a paused source answers false, and
    // isPaused tells it from a stopped one.
    return p.playing && !p.paused;
}

bool AudioSource::isPaused() const {
    AudioSystem* sys = AudioSystem::current();
    AudioHandle h = sys ? sys->existingSource(this) : 0;
    return h && sys->backend().playback(h).paused;
}

float AudioSource::time() const {
    AudioSystem* sys = AudioSystem::current();
    AudioHandle h = sys ? sys->existingSource(this) : 0;
    return h ? sys->backend().playback(h).time : 0.0f;
}

int AudioSource::oneShotsPlaying() const {
    AudioSystem* sys = AudioSystem::current();
    AudioHandle h = sys ? sys->existingSource(this) : 0;
    return h ? sys->backend().playback(h).oneShots : 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) {
        Log::warning("AudioSource.PlayOneShot: no clip given");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::warning("AudioSource on '" + (gameObject() ? gameObject()->path() : std::string("?")) +
                     "': cannot play while switched off or inactive");
        return;
    }
    AudioSystem* sys = AudioSystem::current();
    if (!sys) return;
    AudioHandle h = sys->sourceFor(this);
    sys->pushParams(this);
    // The scale is limited to [0, 1], so a one-shot gets no louder than the source's own volume:
    // volume 0.5 with a scale of 3 plays at 0.5.
    sys->backend().playOneShot(h, sys->bufferFor(clip), Mathf::Clamp01(volumeScale));
}

void AudioSource::OnEnable() {
    // The source is made even when nothing plays yet, so the system follows its position from now
    // on and can work out its velocity.
    if (AudioSystem* sys = AudioSystem::current()) sys->sourceFor(this);
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    // Switched off means silent: the voice goes, a later enable starts afresh.
    if (AudioSystem* sys = AudioSystem::current()) sys->releaseSource(this);
}

}  // namespace sky
