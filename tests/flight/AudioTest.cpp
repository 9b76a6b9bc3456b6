// Engine and wind sound following the controller and the body.
#include "FlightFixture.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "flight/AeroplaneAudio.h"

namespace sky::test {
namespace {

class AeroplaneAudioTest : public FlightFixture {
protected:
    void loadWithSound() {
        AudioClips::add(AudioClip::silent("test_engine", 1));
        AudioClips::add(AudioClip::silent("test_wind", 1));
        load([](Scene& s) {
            GameObject* plane = bareAeroplane(s, false);
            auto* audio = plane->AddComponent<AeroplaneAudio>();  // wakes with the scene, after this
            audio->m_EngineSound = AudioClips::find("test_engine");
            audio->m_WindSound = AudioClips::find("test_wind");
        });
    }
    AeroplaneAudio* audio() { return AeroplaneAudio::myScript; }
};

// Checks the state right after loading, with no step or frame run. Comparing clip names makes sure
// the two sources are not swapped, and the count of 2 rules out extra ones on the plane.
TEST_F(AeroplaneAudioTest, TwoLoopingPlacedSourcesPlayFromCreation) {
    loadWithSound();
    ASSERT_NE(audio(), nullptr);
    AudioSource* engineSource = audio()->m_EngineSoundSource;
    AudioSource* wind = audio()->m_WindSoundSource;
    ASSERT_NE(engineSource, nullptr);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(find("Plane")->GetComponents<AudioSource>().size(), 2u);
    EXPECT_EQ(engineSource->clip()->name(), "test_engine");
    EXPECT_EQ(wind->clip()->name(), "test_wind");
    for (AudioSource* s : {engineSource, wind}) {
        EXPECT_TRUE(s->loop);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_FLOAT_EQ(s->spatialBlend, 1);
    }
    EXPECT_FLOAT_EQ(engineSource->minDistance, 50);
    EXPECT_FLOAT_EQ(engineSource->maxDistance, 1000);
    EXPECT_FLOAT_EQ(wind->minDistance, 10);
    EXPECT_FLOAT_EQ(wind->maxDistance, 100);
    // Values of the first update are in place before any frame: idle pitch, silent.
    EXPECT_FLOAT_EQ(engineSource->pitch, 0.4f);
    EXPECT_FLOAT_EQ(engineSource->volume, 0.0f);
}

struct SoundCase {
    // The controller's forward speed and the body's speed are separate inputs so that rows can set
    // them apart: the former raises engine pitch, the latter drives the wind.
    float power, forwardSpeed, bodySpeed, engineMaster;
    float enginePitch, engineVolume, windPitch, windVolume;
};

TEST_F(AeroplaneAudioTest, PitchAndVolumeFollowPowerAndSpeed) {
    // The rows fit an engine pitch of 0.4 + 1.6 * power / 40 + 0.002 * forward speed: power 40 at
    // speed 100 gives 2.0 + 0.2. Engine volume is capped at 1, as power 40 with master 0.5 would
    // otherwise reach 2. Wind volume is 0.25 at speed 50 but stops at 0.5 by speed 200.
    const SoundCase cases[] = {
        // power 0..40 N; engine full volume at power 40 * master
        {0, 0, 0, 0.5f, 0.4f, 0, 0.2f, 0},
        {10, 0, 0, 0.5f, 0.8f, 0.5f, 0.2f, 0},
        {40, 100, 50, 0.5f, 2.0f + 0.2f, 1, 0.2f + 0.2f, 0.25f},
        {20, 0, 200, 0.5f, 1.2f, 1, 0.2f + 0.8f, 0.5f},
        {40, 50, 50, 0, 2.1f, 0, 0.4f, 0.25f},  // master 0: silent whatever the power
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "power " << c.power << " speed " << c.bodySpeed << " master " << c.engineMaster);
        loadWithSound();
        // Changed after loading, so the row passes only if the master volume is read during
        // updates and not just once at the start.
        audio()->m_AdvancedSetttings.engineMasterVolume = c.engineMaster;
        body()->setVelocity({0, c.bodySpeed, 0});
        steps(1);  // no pilot: the controller keeps what is set below
        controller()->EnginePower = c.power;
        controller()->ForwardSpeed = c.forwardSpeed;
        // Set again because the physics step may have altered the velocity. It points straight up,
        // across the nose, so the wind has to follow the body's whole speed and not its forward
        // part.
        body()->setVelocity({0, c.bodySpeed, 0});
        engine.runFrame(0.005f);  // a frame without a physics step
        EXPECT_NEAR(audio()->m_EngineSoundSource->pitch, c.enginePitch, 1e-5f);
        EXPECT_NEAR(audio()->m_EngineSoundSource->volume, c.engineVolume, 1e-5f);
        EXPECT_NEAR(audio()->m_WindSoundSource->pitch, c.windPitch, 1e-5f);
        EXPECT_NEAR(audio()->m_WindSoundSource->volume, c.windVolume, 1e-5f);
    }
}

TEST_F(AeroplaneAudioTest, SettingsRecordReadsByNameAndRefusesStrangers) {
    const TypeInfoBase* type = TypeRegistry::find("AeroplaneAudio");
    ASSERT_NE(type, nullptr);
    const FieldInfo* field = type->findField("m_AdvancedSetttings");
    ASSERT_NE(field, nullptr);
    AeroplaneAudio a;
    // Reading a field requires a resolver for object references; this one finds nothing, which is
    // enough for a record of plain numbers.
    struct NoRefs : RefResolver {
        GameObject* findObject(std::string_view) const override { return nullptr; }
    } none;
    std::string error;
    ASSERT_TRUE(
        field->read(a, Json::parse(R"({"engineMasterVolume": 0, "windMaxDistance": 250})"), none, error));
    EXPECT_FLOAT_EQ(a.m_AdvancedSetttings.engineMasterVolume, 0);
    EXPECT_FLOAT_EQ(a.m_AdvancedSetttings.windMaxDistance, 250);
    EXPECT_FLOAT_EQ(a.m_AdvancedSetttings.windMasterVolume, 0.5f);  // left out: default
    // An unknown key makes the read fail with the key in the message, so a misspelt setting does
    // not pass unnoticed. A known key with a value of the wrong type fails too.
    EXPECT_FALSE(field->read(a, Json::parse(R"({"engineVolume": 1})"), none, error));
    EXPECT_NE(error.find("engineVolume"), std::string::npos);
    EXPECT_FALSE(field->read(a, Json::parse(R"({"windMasterVolume": "loud"})"), none, error));
    // Still 250 after the two refused reads, so neither of them reset the value stored by the
    // first.
    EXPECT_EQ(field->write(a)["windMaxDistance"], 250);
}

}  // namespace
}  // namespace sky::test
