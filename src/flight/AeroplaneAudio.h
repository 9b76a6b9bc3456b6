#pragma once
// Engine and wind sound of the arcade aeroplane: two looping sources placed
// on the aeroplane, made when it is created. Every frame the engine's pitch
// follows the engine power and the forward speed, its volume the power; the
// wind's pitch and volume follow the body's speed. The level controller
// silences the engine and lowers the wind through the master volumes when a
// level ends.
#include "engine/audio/AudioClip.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class AeroplaneController;
class AudioSource;
class Rigidbody;

class AeroplaneAudio : public Component {
public:
    // Distances (metres), Doppler levels and master volumes (0..1) of the two sources.
    struct AdvancedSetttings {
        float engineMinDistance = 50;
        float engineMaxDistance = 1000;
        float engineDopplerLevel = 1;
        float engineMasterVolume = 0.5f;
        float windMinDistance = 10;
        float windMaxDistance = 100;
        float windDopplerLevel = 1;
        float windMasterVolume = 0.5f;
    };

    static AeroplaneAudio* myScript;  // the newest instance

    AudioClipPtr m_EngineSound;                 // looping engine clip
    float m_EngineMinThrottlePitch = 0.4f;      // pitch at zero power
    float m_EngineMaxThrottlePitch = 2.0f;      // pitch at full power
    float m_EngineFwdSpeedMultiplier = 0.002f;  // pitch added per m/s of forward speed
    AudioClipPtr m_WindSound;                   // looping wind clip
    float m_WindBasePitch = 0.2f;               // pitch at rest
    float m_WindSpeedPitchFactor = 0.004f;      // pitch added per m/s of speed
    float m_WindMaxSpeedVolume = 100;           // m/s at which the wind is at full volume
    AdvancedSetttings m_AdvancedSetttings;
    AudioSource* m_EngineSoundSource = nullptr;  // made at creation
    AudioSource* m_WindSoundSource = nullptr;    // made at creation
    AeroplaneController* m_Plane = nullptr;      // found at creation
    Rigidbody* m_Body = nullptr;                 // found at creation

    void Awake() override;
    void Update() override;

    static void Describe(TypeInfo<AeroplaneAudio>& t);
};

// The settings record reads from a scene file as an object of its named
// values; values left out keep their defaults.
template <>
struct FieldCodec<AeroplaneAudio::AdvancedSetttings> {
    static std::string typeName() { return "AdvancedSetttings"; }
    static bool read(const Json& j, AeroplaneAudio::AdvancedSetttings& v, const RefResolver&,
                     std::string& err);
    static Json write(const AeroplaneAudio::AdvancedSetttings& v);
    static void copy(const AeroplaneAudio::AdvancedSetttings& a, AeroplaneAudio::AdvancedSetttings& b,
                     const RefRemap&) {
        b = a;
    }
};

}  // namespace sky
