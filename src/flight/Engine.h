#pragma once
// A propeller engine of a wing-element aircraft. It starts in three states:
// Off, Starting (the start button held while the start sound plays) and
// Running (the button must still be held when the sound ends); a second
// press while running stops it. RPM follows a target set by the cockpit
// panel's throttle; thrust along the engine's forward axis grows from idle
// RPM to MaxRPM and is scaled by an airspeed curve. The running sound's
// pitch follows RPM plus airspeed, its volume fades in below idle.
//
// It lives in sky::flight because sky::Engine is the game engine itself;
// scene files know it as "Engine".
//
// Frame by frame while running, with the throttle at t:
//   DesiredRPM = IdleRPM + t (MaxRPM - IdleRPM)
//   CurrentRPM += (DesiredRPM - CurrentRPM) * Clamp01(RPMLerpSpeed * dt)
#include "controls/InputController.h"
#include "engine/audio/AudioClip.h"
#include "flight/AircraftAttachment.h"
#include "shared/ResponseCurve.h"
#include "shared/Vector3.h"

namespace sky {

class AudioSource;
class Rigidbody;
}  // namespace sky

namespace sky::flight {

class Engine : public AircraftAttachment {
public:
    enum class EngineState { Off = 0, Starting = 1, Running = 2 };

    static Engine* myScript;  // the most recently started engine

    GameObject* AnimatedPropellerPivot = nullptr;
    Vector3 AnimatedPropellerPivotRotateAxis{0, 0, 1};
    GameObject* SlowPropeller = nullptr;
    GameObject* FastPropeller = nullptr;
    float RPMToUseFastProp = 300;
    float IdleRPM = 400;
    float MaxRPM = 2800;
    float ForceAtMaxRPM = 4000;  // N
    ResponseCurve PercentageForceAppliedVSAirspeedKTS = ResponseCurve::Constant(0, 300, 100);
    float RPMToAddPerKTOfSpeed = 10;
    float RPMLerpSpeed = 1.5f;  // per second
    AudioClipPtr EngineStartClip;
    AudioClipPtr EngineRunClip;
    float PitchAtIdleRPM = 0.5f;
    float PitchAtMaxRPM = 1;
    EngineState CurrentEngineState = EngineState::Off;
    Vector3 Thrust;                      // N, the force of the last physics step that pushed
    InputController ThrottleController;  // not read: the throttle is the panel's slider
    InputController EngineStartController;
    float CurrentRPM = 0;
    float DesiredRPM = 0;
    Rigidbody* Parent = nullptr;
    AudioSource* EngineStart = nullptr;
    AudioSource* EngineRun = nullptr;
    float EngineRunVolume = 1;
    bool Is_Once = false;

    float GetRPM() const { return CurrentRPM; }
    // The hop when the throttle comes up from zero: half a metre, once.
    void Set_Drag();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override {
        if (myScript == this) myScript = nullptr;
    }

    // Pieces of the frame step, each usable on its own.
    void StepState();
    void StepRPM(float dt) { CurrentRPM += (DesiredRPM - CurrentRPM) * Mathf::Clamp01(RPMLerpSpeed * dt); }
    float RunPitch(float knots) const;
    float RunVolume() const;
    // The thrust for the body's airspeed now (not applied).
    Vector3 ThrustFor(float knots) const;

    static void Describe(TypeInfo<Engine>& t);

private:
    bool startSoundPlaying() const;
};

}  // namespace sky::flight
