// What a flight sounds like, read from the log's "Sound: <clip> on <object>"
// lines and from the aeroplane's two looping sources: the engine idles as
// the scene opens, its note climbs with the throttle, the wind with speed,
// each ring, star and checkpoint chimes, buttons click, a crash blasts and
// the failed flight ends on its jingle.
#include "Scenario.h"
#include "core/LevelManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "flight/AeroplaneAudio.h"
#include "mission/GroundCheck.h"

namespace sky::e2e {
namespace {

int plays(const GameplaySession& s, const std::string& clip) { return s.count("Sound: " + clip + " on "); }

TEST(FlightSound, EveryMomentOfAFlightHasItsSound) {
    GameplaySession s(GameplaySession::flight("flight-sound", 1));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight());
    EXPECT_EQ(s.count("Sound: engine on Sound_Idle"), 1) << "the engine idles as the flight scene opens";
    EXPECT_GE(plays(s, "click"), 2) << "START and SKIP click";

    AeroplaneAudio* audio = AeroplaneAudio::myScript;
    ASSERT_NE(audio, nullptr);
    AudioSource* engine = audio->m_EngineSoundSource;
    AudioSource* wind = audio->m_WindSoundSource;
    ASSERT_TRUE(engine && wind);
    ASSERT_TRUE(engine->clip() && wind->clip());
    EXPECT_EQ(engine->clip()->name(), "engine");
    EXPECT_EQ(wind->clip()->name(), "wind");
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_TRUE(wind->isPlaying());
    const float idlePitch = engine->pitch, stillWind = wind->volume;

    // Take-off: the engine's note and loudness climb with the throttle, the wind with speed.
    const std::vector<RouteStop> route = levelRoute(s, 1);
    s.pilot().takeOff(120);
    ASSERT_TRUE(s.runUntil([&] { return s.pilot().idle(); }, 60)) << s.pilot().trace();
    EXPECT_GT(engine->pitch, idlePitch + 1.0f);
    EXPECT_GT(engine->volume, 0.9f);
    EXPECT_GT(wind->volume, stillWind + 0.2f);
    EXPECT_TRUE(engine->isPlaying() && wind->isPlaying()) << "both loops play on in flight";

    // Ring1, Ring2, Star1, Checkpoint1: a chime for each.
    for (std::size_t i = 0; i < 4; ++i) s.pilot().flyTo(route[i].position);
    ASSERT_EQ(route[2].kind, RouteStop::Kind::Star);
    ASSERT_EQ(route[3].kind, RouteStop::Kind::Checkpoint);
    ASSERT_TRUE(s.runUntil([&] { return s.pilot().idle(); }, 200)) << s.pilot().trace();
    s.run(0.2f);
    EXPECT_EQ(plays(s, "ring_chime"), 2);
    EXPECT_EQ(plays(s, "star_chime"), s.count("Stars : 1"));
    EXPECT_EQ(s.count("Stars : 1"), 1) << s.logTail();
    EXPECT_EQ(plays(s, "checkpoint_chime"), 1);
    EXPECT_EQ(plays(s, "blast"), 0);

    // Into the ground: the blast, then the offer lapses and the failure jingle plays.
    s.pilot().dive(35);
    ASSERT_TRUE(s.runUntil([&] { return GroundCheck::myScript && GroundCheck::myScript->Is_OnlyOnce; }, 60));
    s.pilot().clear();
    s.run(0.1f);
    EXPECT_EQ(plays(s, "blast"), 1);
    s.run(0.5f);
    EXPECT_EQ(engine->volume, 0.0f) << "the wreck's engine falls silent while the offer is open";
    ASSERT_TRUE(s.runUntil([&] { return s.shown(screen::kDefeat); }, 10)) << s.logTail();
    EXPECT_EQ(plays(s, "level_failed"), 1);
    EXPECT_EQ(audio->m_AdvancedSetttings.engineMasterVolume, 0.0f) << "the engine falls silent at the end";
}

}  // namespace
}  // namespace sky::e2e
