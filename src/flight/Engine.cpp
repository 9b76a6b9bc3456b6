/*
 * Update steps the start and stop states, which choose DesiredRPM, then eases CurrentRPM towards
 * it and derives the running sound and the propeller visuals from the result. FixedUpdate turns
 * the same CurrentRPM and the body's airspeed into a force on the root Rigidbody. Start must find
 * that body first, as both steps do nothing without it. The throttle is read from the cockpit
 * panel, and Thrust stays stored between physics steps for other components to read.
 */
#include "flight/Engine.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "controls/FS_Controls.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flight/Aircraft.h"
#include "shared/Quaternion.h"

namespace sky::flight {

Engine* Engine::myScript = nullptr;

namespace {
constexpr float kMetresPerSecondToKnots = 1.9438444f;  // the engine's own, finer factor
}

void Engine::Start() {
    myScript = this;
    Parent = transform()->root()->gameObject()->GetComponent<Rigidbody>();
    if (EngineStartClip) {
        EngineStart = gameObject()->AddComponent<AudioSource>();
        EngineStart->setClip(EngineStartClip);
        EngineStart->loop = false;
        EngineStart->playOnAwake = false;
        EngineStart->dopplerLevel = 0;
    }
    if (EngineRunClip) {
        EngineRun = gameObject()->AddComponent<AudioSource>();
        EngineRun->setClip(EngineRunClip);
        EngineRun->loop = true;
        EngineRun->playOnAwake = false;
        EngineRun->dopplerLevel = 0;
        // The loop plays from the start, even with the engine off; RunVolume keeps it silent at
        // low RPM.
        EngineRun->Play();
        // The source's own volume is kept as the full level that RunVolume scales down.
        EngineRunVolume = EngineRun->volume;
    }
}

bool Engine::startSoundPlaying() const {
    // No start clip: a start sound that has already finished.
    return EngineStart && EngineStart->isPlaying();
}

// Makes at most one state change per call. The state on entry sets DesiredRPM, so a change affects
// the target only from the next call.
void Engine::StepState() {
    switch (CurrentEngineState) {
        case EngineState::Off:
            if (startSoundPlaying()) EngineStart->Stop();
            if (Controllable && EngineStartController.GetButton()) {
                if (EngineStart) EngineStart->Play();
                CurrentEngineState = EngineState::Starting;
            }
            // This also runs in the frame that enters Starting, so the target rises to idle one
            // frame later.
            DesiredRPM = 0;
            break;
        case EngineState::Starting:
            if (Controllable && EngineStartController.GetButton()) {
                // Without a start clip nothing is ever playing, so the engine runs on the second
                // frame the button is held.
                if (!startSoundPlaying()) CurrentEngineState = EngineState::Running;
            } else {
                // Letting go early cancels the start. The target is still IdleRPM for this frame
                // and drops to zero in the next Off step.
                if (startSoundPlaying()) EngineStart->Stop();
                CurrentEngineState = EngineState::Off;
            }
            DesiredRPM = IdleRPM;
            break;
        case EngineState::Running: {
            if (startSoundPlaying()) EngineStart->Stop();
            // An engine that isn't controllable keeps running at its last DesiredRPM and ignores
            // the stop button.
            if (!Controllable) break;
            // The panel is part of every scene a controllable engine runs in;
            // without it the throttle reads as closed.
            const float t =
                Mathf::Clamp01(FS_Controls::myScript ? FS_Controls::myScript->Value_Throttle : 0.0f);
            Set_Drag();
            if (Aircraft::myScript) {
                // A trace line every frame, written without touching the heap.
                char line[64];
                // The fixed text is 31 characters and an int needs at most 11, so the line fits
                // the buffer with its terminator. A negative result, meaning a formatting error,
                // logs an empty line.
                const int n = std::snprintf(line, sizeof line, " Aircraft.myScript.KnotValue : %d",
                                            Aircraft::myScript->KnotValue);
                Log::debug(std::string_view(line, n > 0 ? static_cast<std::size_t>(n) : 0));
            }
            // With the default 400 and 2800, half throttle asks for 1600 RPM.
            DesiredRPM = IdleRPM + t * (MaxRPM - IdleRPM);
            if (EngineStartController.GetButtonPressed()) CurrentEngineState = EngineState::Off;
            break;
        }
    }
}

// Airspeed counts as extra RPM. With the defaults, 1600 RPM at 60 knots reads as 2200, which is
// 0.75 of the range and a pitch of 0.875. The result is not clamped, so speed at full RPM takes it
// past PitchAtMaxRPM.
float Engine::RunPitch(float knots) const {
    return PitchAtIdleRPM + (CurrentRPM + knots * RPMToAddPerKTOfSpeed - IdleRPM) / (MaxRPM - IdleRPM) *
                                (PitchAtMaxRPM - PitchAtIdleRPM);
}

// Full volume from idle up, silence below a tenth of idle, and in proportion between: with idle at
// 400, 200 RPM gives half volume and 39 RPM none.
float Engine::RunVolume() const {
    if (CurrentRPM >= IdleRPM) return EngineRunVolume;
    if (CurrentRPM < 0.1f * IdleRPM) return 0;
    return CurrentRPM / IdleRPM * EngineRunVolume;
}

void Engine::Update() {
    if (!Parent) return;
    StepState();
    StepRPM(Time::deltaTime());
    if (EngineRun) {
        EngineRun->pitch = RunPitch(Parent->velocity().magnitude() * kMetresPerSecondToKnots);
        EngineRun->volume = RunVolume();
    }
    if (SlowPropeller && FastPropeller) {
        const bool fast = CurrentRPM > RPMToUseFastProp;
        // Exactly one propeller model shows at a time, and SetActive is called only when a model's
        // state has to change.
        if (SlowPropeller->activeSelf() == fast) SlowPropeller->SetActive(!fast);
        if (FastPropeller->activeSelf() != fast) FastPropeller->SetActive(fast);
    }
    if (AnimatedPropellerPivot) {
        Transform* pivot = AnimatedPropellerPivot->transform();
        // Revolutions per minute become degrees for this frame: 600 RPM over 0.02 s is 72 degrees.
        const float degrees = Time::deltaTime() * CurrentRPM * 360.0f / 60.0f;
        // The turn is added to the current rotation, so the propeller carries on from where the
        // last frame left it.
        pivot->setLocalRotation(pivot->localRotation() *
                                Quaternion::AngleAxis(degrees, AnimatedPropellerPivotRotateAxis));
    }
}

// Power is zero up to idle RPM and 1 from MaxRPM. The curve gives a percentage, hence the 0.01.
// With the defaults, 1600 RPM is half power and gives 2000 N at a curve value of 100.
Vector3 Engine::ThrustFor(float knots) const {
    const float power = Mathf::Clamp01((CurrentRPM - IdleRPM) / (MaxRPM - IdleRPM));
    const float available = PercentageForceAppliedVSAirspeedKTS.Evaluate(knots) * 0.01f;
    return transform()->forward() * (power * ForceAtMaxRPM * available);
}

void Engine::FixedUpdate() {
    if (!Parent) return;
    // At the aircraft's top speed the engine stops pushing; Thrust keeps its
    // last value, as the propeller wash expects.
    if (Aircraft::myScript && Aircraft::myScript->KnotValue >= Aircraft::myScript->MaxSpeed) return;
    Thrust = ThrustFor(Parent->velocity().magnitude() * kMetresPerSecondToKnots);
    // The force acts at the engine's own position, so an engine mounted off the centre of mass
    // also turns the aircraft.
    Parent->AddForceAtPosition(Thrust, transform()->position());
}

// Despite its name this changes no drag; it lifts the root. A throttle of exactly zero arms it and
// reaching 0.1 fires it, so hovering between the two can't repeat the hop, while a return to zero
// arms it again. StepState calls it only while a controllable engine is running.
void Engine::Set_Drag() {
    const float throttle = FS_Controls::myScript ? FS_Controls::myScript->Value_Throttle : 0.0f;
    if (throttle == 0.0f) Is_Once = true;
    if (throttle >= 0.1f && Is_Once) {
        Is_Once = false;
        Transform* root = transform()->root();
        root->setLocalPosition(root->localPosition() + Vector3(0, 0.5f, 0));
    }
}

void Engine::Describe(TypeInfo<Engine>& t) {
    DescribeAttachment(t);
    t.field("AnimatedPropellerPivot", &Engine::AnimatedPropellerPivot)
        .field("AnimatedPropellerPivotRotateAxis", &Engine::AnimatedPropellerPivotRotateAxis)
        .field("SlowPropeller", &Engine::SlowPropeller)
        .field("FastPropeller", &Engine::FastPropeller)
        .field("RPMToUseFastProp", &Engine::RPMToUseFastProp)
        .field("IdleRPM", &Engine::IdleRPM)
        .field("MaxRPM", &Engine::MaxRPM)
        .field("ForceAtMaxRPM", &Engine::ForceAtMaxRPM)
        .field("PercentageForceAppliedVSAirspeedKTS", &Engine::PercentageForceAppliedVSAirspeedKTS)
        .field("RPMToAddPerKTOfSpeed", &Engine::RPMToAddPerKTOfSpeed)
        .field("RPMLerpSpeed", &Engine::RPMLerpSpeed)
        .field("EngineStartClip", &Engine::EngineStartClip)
        .field("EngineRunClip", &Engine::EngineRunClip)
        .field("PitchAtIdleRPM", &Engine::PitchAtIdleRPM)
        .field("PitchAtMaxRPM", &Engine::PitchAtMaxRPM)
        .enumField("CurrentEngineState", &Engine::CurrentEngineState, {"Off", "Starting", "Running"})
        .field("Thrust", &Engine::Thrust)
        .field("ThrottleController", &Engine::ThrottleController)
        .field("EngineStartController", &Engine::EngineStartController)
        .field("CurrentRPM", &Engine::CurrentRPM)
        .field("DesiredRPM", &Engine::DesiredRPM)
        .field("Is_Once", &Engine::Is_Once)
        .operation("Set_Drag", &Engine::Set_Drag)
        .validate([](const Engine& e) -> std::string {
            // RunPitch and ThrustFor divide by MaxRPM - IdleRPM, so the range must not be empty.
            return e.MaxRPM > e.IdleRPM ? std::string() : "MaxRPM must be above IdleRPM";
        });
}

SKY_COMPONENT(Engine)

}  // namespace sky::flight
