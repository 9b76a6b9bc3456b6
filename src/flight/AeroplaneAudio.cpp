/*
 * Makes two looping sources on the aeroplane in Awake and steers their pitch and volume each frame
 * from the engine power, the forward speed and the body's speed. Distances and Doppler levels are
 * copied to the sources once, at creation, so changing them in the settings later has no effect
 * here; the master volumes are read again in each Update. One table of names and members serves
 * both reading and writing the settings record.
 */
#include "flight/AeroplaneAudio.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "flight/AeroplaneController.h"
#include "shared/Mathf.h"

namespace sky {

AeroplaneAudio* AeroplaneAudio::myScript = nullptr;

namespace {
using Settings = AeroplaneAudio::AdvancedSetttings;
// The record's values by name, for reading and writing it.
constexpr std::pair<const char*, float Settings::*> kSettingFields[] = {
    {"engineMinDistance", &Settings::engineMinDistance},
    {"engineMaxDistance", &Settings::engineMaxDistance},
    {"engineDopplerLevel", &Settings::engineDopplerLevel},
    {"engineMasterVolume", &Settings::engineMasterVolume},
    {"windMinDistance", &Settings::windMinDistance},
    {"windMaxDistance", &Settings::windMaxDistance},
    {"windDopplerLevel", &Settings::windDopplerLevel},
    {"windMasterVolume", &Settings::windMasterVolume},
};

AudioSource* addLoopingSource(GameObject* owner, const AudioClipPtr& clip, float minDistance,
                              float maxDistance, float doppler) {
    AudioSource* s = owner->AddComponent<AudioSource>();
    s->playOnAwake = false;  // started once its values are set
    s->setClip(clip);
    s->spatialBlend = 1;  // heard from where the aeroplane is
    s->minDistance = minDistance;
    s->maxDistance = maxDistance;
    s->loop = true;
    s->dopplerLevel = doppler;
    return s;
}
}  // namespace

bool FieldCodec<Settings>::read(const Json& j, Settings& v, const RefResolver&, std::string& err) {
    if (!j.is_object()) {
        err = "expected an object of named values, got " + jsonTypeName(j);
        return false;
    }
    // Works on a copy, so a failed read leaves `v` as it was and values the object leaves out keep
    // what they had.
    Settings out = v;
    for (auto it = j.begin(); it != j.end(); ++it) {
        float Settings::*member = nullptr;
        for (const auto& [name, m] : kSettingFields)
            if (it.key() == name) member = m;
        // An unknown name fails the read, so a misspelt setting is reported instead of being
        // dropped.
        if (!member) {
            err = "unknown value '" + it.key() + "'";
            return false;
        }
        // Writes through the member pointer straight into the copy; on failure the setting's name
        // is put before the message.
        if (!jsonToFloat(it.value(), out.*member, err)) {
            err = it.key() + ": " + err;
            return false;
        }
    }
    v = out;
    return true;
}

// Writes each entry of the table, defaults included. A setting added to the struct must be added
// to kSettingFields as well, or it is neither written nor accepted on reading.
Json FieldCodec<Settings>::write(const Settings& v) {
    Json j = Json::object();
    for (const auto& [name, member] : kSettingFields) j[name] = v.*member;
    return j;
}

// The order matters: Update() returns early until the plane and both sources are set, so it is
// called after them, and before Play() so that the first sound has the right values.
void AeroplaneAudio::Awake() {
    m_Plane = GetComponent<AeroplaneController>();
    m_Body = GetComponent<Rigidbody>();
    const AdvancedSetttings& a = m_AdvancedSetttings;
    m_EngineSoundSource = addLoopingSource(gameObject(), m_EngineSound, a.engineMinDistance,
                                           a.engineMaxDistance, a.engineDopplerLevel);
    m_WindSoundSource =
        addLoopingSource(gameObject(), m_WindSound, a.windMinDistance, a.windMaxDistance, a.windDopplerLevel);
    // Start with this frame's pitch and volume, not the sources' defaults.
    Update();
    m_EngineSoundSource->Play();
    m_WindSoundSource->Play();
}

void AeroplaneAudio::Update() {
    // The body is not required here: without one the wind sounds as it does at rest.
    if (!m_Plane || !m_EngineSoundSource || !m_WindSoundSource) return;
    const AdvancedSetttings& a = m_AdvancedSetttings;
    float maxPower = m_Plane->MaxEnginePower();
    float power = m_Plane->EnginePower;

    // With the default pitches, half power gives 0.4 + 1.6 * 0.5 = 1.2, and a forward speed of 100
    // m/s adds 0.2 for a pitch of 1.4.
    float p = Mathf::InverseLerp(0.0f, maxPower, power);
    m_EngineSoundSource->pitch = Mathf::LerpUnclamped(m_EngineMinThrottlePitch, m_EngineMaxThrottlePitch, p) +
                                 m_Plane->ForwardSpeed * m_EngineFwdSpeedMultiplier;
    // Full volume at master-volume fraction of full power; a master volume of 0 silences it.
    m_EngineSoundSource->volume = Mathf::InverseLerp(0.0f, maxPower * a.engineMasterVolume, power);

    // Speed in whatever direction, unlike the engine's ForwardSpeed: a sideways slide or a fall
    // makes wind too.
    float speed = m_Body ? m_Body->velocity().magnitude() : 0.0f;
    m_WindSoundSource->pitch = m_WindBasePitch + speed * m_WindSpeedPitchFactor;
    // The master volume scales the result: with the defaults, 50 m/s gives 0.5 * 0.5 = 0.25.
    m_WindSoundSource->volume = Mathf::InverseLerp(0.0f, m_WindMaxSpeedVolume, speed) * a.windMasterVolume;
}

void AeroplaneAudio::Describe(TypeInfo<AeroplaneAudio>& t) {
    using A = AeroplaneAudio;
    // The sources, the plane and the body are listed beside the tunable values, although Awake
    // assigns them anew.
    t.field("m_EngineSound", &A::m_EngineSound)
        .field("m_EngineMinThrottlePitch", &A::m_EngineMinThrottlePitch)
        .field("m_EngineMaxThrottlePitch", &A::m_EngineMaxThrottlePitch)
        .field("m_EngineFwdSpeedMultiplier", &A::m_EngineFwdSpeedMultiplier)
        .field("m_WindSound", &A::m_WindSound)
        .field("m_WindBasePitch", &A::m_WindBasePitch)
        .field("m_WindSpeedPitchFactor", &A::m_WindSpeedPitchFactor)
        .field("m_WindMaxSpeedVolume", &A::m_WindMaxSpeedVolume)
        .field("m_AdvancedSetttings", &A::m_AdvancedSetttings)
        .field("m_EngineSoundSource", &A::m_EngineSoundSource)
        .field("m_WindSoundSource", &A::m_WindSoundSource)
        .field("m_Plane", &A::m_Plane)
        .field("m_Body", &A::m_Body)
        .instance(&A::myScript)
        .validate([](const A& a) -> std::string {
            const AdvancedSetttings& s = a.m_AdvancedSetttings;
            // Equal distances pass. The engine pair is checked first, so its message is the one
            // given when both pairs are wrong.
            if (s.engineMinDistance < 0 || s.engineMaxDistance < s.engineMinDistance)
                return "m_AdvancedSetttings: engine distances must satisfy 0 <= min <= max";
            if (s.windMinDistance < 0 || s.windMaxDistance < s.windMinDistance)
                return "m_AdvancedSetttings: wind distances must satisfy 0 <= min <= max";
            return {};
        });
}

SKY_COMPONENT(AeroplaneAudio)

}  // namespace sky
