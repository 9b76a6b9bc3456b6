/*
 * Sound is tested without a sound card: AudioSource components are built from JSON scenes, an
 * Engine is stepped in frames of 0.1 s, and the engine's AudioSystem passes the values on to a
 * SilentAudioBackend, which keeps playback clocks but makes no noise. Most tests look at the
 * component, some at the values that reached the backend, and one drives the backend alone. The
 * clip registry, time scale and listener volume are static, so tests must not rely on what an
 * earlier one left there.
 */
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "../prefs/LogCapture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace sky::test {
namespace {

// Gives each test its own engine and two known clips: "beep" of 1 s and "click" of 0.1 s.
class AudioTest : public ::testing::Test {
protected:
    // Clips are registered before any scene is loaded, because a source that names an unknown clip
    // makes the load fail.
    void SetUp() override {
        AudioClips::clear();
        AudioClips::add(AudioClip::silent("beep", 1.0f));
        // Two interleaved channels: 8820 samples are 4410 per channel, and 4410 / 44100 is 0.1 s.
        AudioClips::add(
            AudioClip::fromSamples("click", std::vector<float>(4410 * 2, 0.0f), 2, 44100));  // 0.1 s
    }
    // Builds a scene from a JSON array of objects. False means that parsing or building failed,
    // with the reason in error.
    bool load(const std::string& objects) {
        std::string text = R"({"objects": )" + objects + "}";
        // The builder holds its own copy of the text, since the scene manager may keep it after
        // this function has returned.
        SceneManager::get().registerBuilder("Sound", [text](Scene& s, std::string& e) {
            Json doc;
            return SceneLoader::parse(text, "sound.json", doc, e) &&
                   SceneLoader::build(doc, "sound.json", s, e);
        });
        return SceneManager::get().loadNow("Sound", error);
    }
    // The path must exist in the loaded scene, so call this after a load that succeeded.
    AudioSource* source(const char* path) {
        return SceneManager::get().activeScene()->findByPath(path)->GetComponent<AudioSource>();
    }
    // An unchecked cast, right as long as the backend in use is a SilentAudioBackend. The
    // reference dies with that backend when setBackend puts in another.
    SilentAudioBackend& silent() {
        return static_cast<SilentAudioBackend&>(engine.system<AudioSystem>()->backend());
    }
    // n frames are n tenths of a second on the sound clock.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(0.1f);
    }

    Engine engine;
    std::string error;
};

// One clip run: the clip lasts 1 s, so at pitch p it ends after 1/p seconds.
struct ClockCase {
    float pitch;
    bool loop;
    int lastPlayingFrame;  // frames of 0.1 s after Play
    int stoppedFrame;      // -1: never stops
};

class SilentClock : public AudioTest, public ::testing::WithParamInterface<ClockCase> {};

// Checks both sides of the end. At pitch 2, frame 4 stands at 0.8 s and still plays, and frame 5
// reaches 1.0 s and stops. At pitch 0.5 the same happens at frames 19 and 20.
TEST_P(SilentClock, ClipRunsForItsLengthOverPitch) {
    const ClockCase& c = GetParam();
    ASSERT_TRUE(load(R"([{"name": "S", "components": [{"type": "AudioSource", "clip": "beep", "pitch": )" +
                     std::to_string(c.pitch) + R"(, "loop": )" + (c.loop ? "true" : "false") + "}]}]"))
        << error;
    AudioSource* s = source("S");
    ASSERT_TRUE(s->isPlaying());  // playOnAwake
    // Loading starts the source but does not move its clock; the first frame does.
    EXPECT_EQ(s->time(), 0.0f);
    frames(c.lastPlayingFrame);
    EXPECT_TRUE(s->isPlaying());
    // The remainder handles the loops: 31 frames at pitch 3 are 9.3 s of a 1 s clip, so the time
    // is 0.3.
    float expected = std::fmod(c.lastPlayingFrame * 0.1f * c.pitch, 1.0f);
    EXPECT_NEAR(s->time(), expected, 1e-4f);
    // Looping cases carry -1 and skip this. A clip that ended by itself also goes back to time 0.
    if (c.stoppedFrame > 0) {
        frames(c.stoppedFrame - c.lastPlayingFrame);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->time(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentClock,
                         ::testing::Values(ClockCase{1, false, 9, 10}, ClockCase{2, false, 4, 5},
                                           ClockCase{0.5f, false, 19, 20}, ClockCase{1, true, 25, -1},
                                           ClockCase{3, true, 31, -1}));

// Sources come and go in any order; each handle keeps answering for its own
// source, and a handle that went answers as unknown.
TEST(SilentBackend, EachHandleKeepsItsOwnSourceWhileOthersComeAndGo) {
    SilentAudioBackend backend;
    // Ten seconds is long enough that nothing ends by itself: the fastest source, at pitch 2, gets
    // to 4 s.
    const AudioHandle clip = backend.createBuffer(*AudioClip::silent("c", 10));
    std::vector<AudioHandle> live;
    for (int i = 0; i < 6; ++i) live.push_back(backend.createSource());
    // A different pitch for each index, so an answer from the wrong source shows up in both pitch
    // and time.
    auto pitchOf = [](std::size_t i) { return 0.5f + 0.25f * static_cast<float>(i); };
    auto setUp = [&](std::size_t i) {
        AudioSourceParams p;
        p.pitch = pitchOf(i);
        backend.setSourceParams(live[i], p);
        backend.play(live[i], clip, 0);
    };
    for (std::size_t i = 0; i < live.size(); ++i) setUp(i);
    backend.destroySource(live[1]);
    backend.destroySource(live[4]);
    backend.destroySource(live[4]);  // twice: nothing more goes
    // Made after two were destroyed, so a reused handle would make live[1] or live[4] answer again
    // below.
    live.push_back(backend.createSource());
    setUp(6);
    // Paused before the clock moves, so its time must stay 0.
    backend.pause(live[3]);
    backend.advance(2);
    // Six made, two gone, one added. Had the second destroy of live[4] taken another source with
    // it, this would be 4.
    EXPECT_EQ(backend.sourceCount(), 5u);
    for (std::size_t i = 0; i < live.size(); ++i) {
        const AudioPlayback p = backend.playback(live[i]);
        if (i == 1 || i == 4) {
            EXPECT_EQ(backend.params(live[i]), nullptr) << i;
            EXPECT_FALSE(p.playing) << i;
            continue;
        }
        ASSERT_NE(backend.params(live[i]), nullptr) << i;
        EXPECT_EQ(backend.params(live[i])->pitch, pitchOf(i)) << i;
        // In the backend a paused source still counts as playing and has paused set as well.
        // AudioSource::isPlaying() differs: it is false during a pause.
        EXPECT_TRUE(p.playing) << i;
        EXPECT_EQ(p.paused, i == 3) << i;
        EXPECT_FLOAT_EQ(p.time, i == 3 ? 0.0f : 2 * pitchOf(i)) << i;
    }
    // One past the newest handle was not handed out, and is unknown in the same way as a destroyed
    // one.
    EXPECT_EQ(backend.params(live.back() + 1), nullptr);
}

// Three frames, a pause of five and two more give 0.5 s, since the paused frames do not count.
// Play() on a running source starts again from 0 instead of going on.
TEST_F(AudioTest, PauseHoldsTheClockStopRewindsAndPlayRestarts) {
    ASSERT_TRUE(load(R"([{"name": "S", "components": [{"type": "AudioSource", "clip": "beep"}]}])")) << error;
    AudioSource* s = source("S");
    frames(3);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    frames(5);
    EXPECT_NEAR(s->time(), 0.3f, 1e-5f);
    s->UnPause();
    frames(2);
    EXPECT_NEAR(s->time(), 0.5f, 1e-5f);
    s->Play();
    EXPECT_EQ(s->time(), 0.0f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, SoundsRunOnRealTimeEvenWhenTheGameIsPaused) {
    ASSERT_TRUE(load(R"([{"name": "S", "components": [{"type": "AudioSource", "clip": "beep"}]}])")) << error;
    // The time scale stops game time, but the clip still moves on 0.1 s a frame. The scale is
    // static, so it is set back at the end.
    Time::setTimeScale(0);
    frames(4);
    EXPECT_NEAR(source("S")->time(), 0.4f, 1e-5f);
    Time::setTimeScale(1);
}

TEST_F(AudioTest, OneShotsOverlapAndEndAfterTheirLength) {
    // The source has no clip of its own, so anything that plays here is a one-shot.
    ASSERT_TRUE(load(R"([{"name": "S", "components": [{"type": "AudioSource", "playOnAwake": false}]}])"))
        << error;
    AudioSource* s = source("S");
    AudioClipPtr click = AudioClips::find("click");
    EXPECT_NEAR(click->length(), 0.1f, 1e-6f);
    s->PlayOneShot(click);
    s->PlayOneShot(AudioClips::find("beep"), 0.5f);
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    EXPECT_FALSE(s->isPlaying());  // one-shots are not the source's clip
    // One frame is the whole length of click, while beep has 0.9 s left. Stop() then ends that
    // one-shot too.
    frames(1);
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    s->Stop();
    EXPECT_EQ(s->oneShotsPlaying(), 0);
}

TEST_F(AudioTest, SwitchedOffSourceFallsSilentAndPlaysAgainOnEnable) {
    ASSERT_TRUE(
        load(R"([{"name": "S", "components": [{"type": "AudioSource", "clip": "beep", "loop": true}]}])"))
        << error;
    AudioSource* s = source("S");
    frames(2);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // The capture begins after the switch-off, so the one warning counted belongs to Play() on an
    // inactive object.
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.warnings().size(), 1u);
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());  // playOnAwake plays on every enable
    // The clip stood at 0.2 s when it was switched off; enabling starts it over instead of
    // resuming.
    EXPECT_EQ(s->time(), 0.0f);
    s->setClip(AudioClips::find("click"));
    EXPECT_FALSE(s->isPlaying());  // a new clip stops the old one
}

TEST_F(AudioTest, ValuesPlaceAndListenerReachTheBackend) {
    ASSERT_TRUE(load(R"([
        {"name": "Cam", "position": [0, 2, 0], "components": [{"type": "AudioListener"}]},
        {"name": "Plane", "position": [10, 0, 0], "components": [
            {"type": "AudioSource", "clip": "beep", "volume": 0.5, "spatialBlend": 1, "minDistance": 5,
             "maxDistance": 800, "dopplerLevel": 0}]}])"))
        << error;
    AudioSource* s = source("Plane");
    // This frame gives the source a last known position. The move of 2 m in the next 0.1 s frame
    // then makes the velocity 20 m/s.
    frames(1);
    s->transform()->setPosition({12, 0, 0});
    s->volume = 7;  // clamped when used
    AudioListener::setVolume(1.5f);
    frames(1);
    ASSERT_EQ(silent().sourceCount(), 1u);
    const AudioSourceParams* p = nullptr;
    // The component does not hand out its backend handle, so small numbers are tried. With a
    // source count of 1, the first hit is the right one.
    for (AudioHandle h = 1; h < 16 && !p; ++h) p = silent().params(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->volume, 1.0f);
    EXPECT_EQ(p->spatialBlend, 1.0f);
    EXPECT_EQ(p->minDistance, 5.0f);
    EXPECT_EQ(p->maxDistance, 800.0f);
    EXPECT_EQ(p->position, Vector3(12, 0, 0));
    EXPECT_EQ(p->velocity, Vector3(20, 0, 0));
    EXPECT_EQ(silent().listener().position, Vector3(0, 2, 0));
    EXPECT_EQ(silent().listener().gain, 1.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

// Counts the values handed to the backend.
class CountingBackend : public SilentAudioBackend {
public:
    // Counts and then passes the call on, so stored values and clocks still behave as in the base
    // class.
    void setSourceParams(AudioHandle source, const AudioSourceParams& params) override {
        ++sends;
        SilentAudioBackend::setSourceParams(source, params);
    }
    int sends = 0;
};

TEST_F(AudioTest, EachChangedValueReachesTheBackendInItsFrameAndNothingIsResentUnchanged) {
    ASSERT_TRUE(load(R"([{"name": "S", "position": [1, 2, 3], "components": [
        {"type": "AudioSource", "clip": "beep", "loop": true, "spatialBlend": 1}]}])"))
        << error;
    // The reference is taken before ownership moves to the audio system; owned is null afterwards.
    auto owned = std::make_unique<CountingBackend>();
    CountingBackend& backend = *owned;
    engine.system<AudioSystem>()->setBackend(std::move(owned));
    AudioSource* s = source("S");
    // The playing source is already known to the new backend before a frame has run. p points at
    // the backend's stored values, so each later read sees the current ones.
    const AudioSourceParams* p = nullptr;
    for (AudioHandle h = 1; h < 16 && !p; ++h) p = backend.params(h);
    ASSERT_NE(p, nullptr);
    // Lets the first sends and the velocity settle, so that the counts below come from the changes
    // alone.
    frames(2);

    // The changes pile up on one source, so each row must set a value that differs from what is
    // there. The move from x 1 to 6 within 0.1 s gives 50 m/s.
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> change;
        std::function<bool(const AudioSourceParams&)> seen;
        int sendsNextFrame;  // a move is followed by the velocity falling back to 0
    } cases[] = {
        {"volume", [](AudioSource& a) { a.volume = 0.25f; }, [](auto& q) { return q.volume == 0.25f; }, 0},
        {"pitch", [](AudioSource& a) { a.pitch = -2; }, [](auto& q) { return q.pitch == -2.0f; }, 0},
        {"loop", [](AudioSource& a) { a.loop = false; }, [](auto& q) { return !q.loop; }, 0},
        {"mute", [](AudioSource& a) { a.mute = true; }, [](auto& q) { return q.mute; }, 0},
        {"blend", [](AudioSource& a) { a.spatialBlend = 0.5f; }, [](auto& q) { return q.spatialBlend == 0.5f; }, 0},
        {"min", [](AudioSource& a) { a.minDistance = 3; }, [](auto& q) { return q.minDistance == 3.0f; }, 0},
        {"max", [](AudioSource& a) { a.maxDistance = 90; }, [](auto& q) { return q.maxDistance == 90.0f; }, 0},
        {"doppler", [](AudioSource& a) { a.dopplerLevel = 0.5f; }, [](auto& q) { return q.dopplerLevel == 0.5f; }, 0},
        {"move", [](AudioSource& a) { a.transform()->setPosition({6, 2, 3}); },
         [](auto& q) { return q.position == Vector3(6, 2, 3) && q.velocity == Vector3(50, 0, 0); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend.sends = 0;
        c.change(*s);
        frames(1);
        EXPECT_EQ(backend.sends, 1);
        EXPECT_TRUE(c.seen(*p));
        // A changed value must not be sent again. Only the move causes a second send, because the
        // source now stands still and its velocity goes back to 0.
        backend.sends = 0;
        frames(1);
        EXPECT_EQ(backend.sends, c.sendsNextFrame);
        EXPECT_EQ(p->velocity, Vector3());
        // The move's own check asks for 50 m/s, which no longer holds in this frame, so that row
        // is excused.
        EXPECT_TRUE(c.seen(*p) || c.sendsNextFrame);
        backend.sends = 0;
        frames(1);
        EXPECT_EQ(backend.sends, 0);
    }
}

TEST_F(AudioTest, ANewBackendTakesOverPlayingSources) {
    ASSERT_TRUE(load(R"([{"name": "S", "components": [{"type": "AudioSource", "clip": "beep"}]}])")) << error;
    frames(3);
    // No frame runs between the swap and the checks, so the 0.3 s have to be carried over by
    // setBackend itself. Seven more frames then reach the end of the 1 s clip.
    engine.system<AudioSystem>()->setBackend(std::make_unique<SilentAudioBackend>());
    AudioSource* s = source("S");
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 1e-5f);
    frames(7);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, BadSoundValuesAreRefusedAtLoad) {
    struct {
        const char* component;
        const char* says;
    } cases[] = {
        {R"({"type": "AudioSource", "clip": "roar"})", "AudioSource.clip: no audio clip named 'roar'"},
        {R"({"type": "AudioSource", "volume": 2})", "volume must be within [0, 1]"},
        {R"({"type": "AudioSource", "minDistance": 10, "maxDistance": 5})", "maxDistance must be greater"},
    };
    // A bad value makes the whole load fail, and the message names the field instead of the value
    // being quietly corrected.
    for (auto& c : cases) {
        EXPECT_FALSE(load(std::string(R"([{"name": "S", "components": [)") + c.component + "]}]"));
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
    }
    LogCapture log;
    // Three samples cannot be shared evenly between two channels, and a clip cannot have a
    // negative length. Both give a null clip and log one error each.
    EXPECT_EQ(AudioClip::fromSamples("odd", {0.1f, 0.2f, 0.3f}, 2, 44100), nullptr);
    EXPECT_EQ(AudioClip::silent("never", -1), nullptr);
    EXPECT_EQ(log.errors().size(), 2u);
}

}  // namespace
}  // namespace sky::test
