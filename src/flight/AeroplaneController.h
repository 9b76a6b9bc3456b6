#pragma once
// The arcade aeroplane's force model. Once per physics step the pilot calls
// Move with roll, pitch, yaw and throttle inputs and the air-brake flag; the
// controller turns them into a throttle level, drag settings, a pull of the
// velocity towards the nose and of the nose towards the velocity, and one
// force and one torque on the rigid body, then measures the altitude.
//
// It is deliberately forgiving: thrust pushes along the nose, lift grows with
// the square of the forward speed (fading to nothing at m_ZeroLiftSpeed),
// control torques scale with forward speed, and a roll or pitch input of
// exactly zero is replaced by one that levels the aeroplane.
//
// Units: metres, m/s, newtons, seconds; RollAngle and PitchAngle in radians.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Rigidbody;
class GameObject;

class AeroplaneController : public Component {
public:
    // The controller made last; the game reaches the player's aeroplane here.
    static AeroplaneController* myScript;

    // Speeds below this (m/s) count as rest for lining the nose up with the
    // velocity: a parked aeroplane's wheels jitter at a few mm/s, and the
    // nose must not follow that noise round on the spot.
    static constexpr float kRestSpeed = 0.1f;

    // Settings, per aeroplane.
    float m_MaxEnginePower = 40;          // N of thrust at full throttle
    float m_Lift = 0.002f;                // lift = speed^2 * this * factors
    float m_ZeroLiftSpeed = 300;          // m/s of forward speed at which lift has faded to 0
    float m_RollEffect = 1;               // torque per unit roll input (per m/s)
    float m_PitchEffect = 1;              // torque per unit pitch input (per m/s)
    float m_YawEffect = 0.2f;             // torque per unit yaw input (per m/s)
    float m_BankedTurnEffect = 0.5f;      // yaw torque per unit of sin(bank)
    float m_AerodynamicEffect = 0.02f;    // per second: how fast velocity and nose line up
    float m_AutoTurnPitch = 0.5f;         // nose-up input added in a bank when pitch is released
    float m_AutoRollLevel = 0.2f;         // roll input per radian of bank when roll is released
    float m_AutoPitchLevel = 0.2f;        // pitch input per radian of pitch when pitch is released
    float m_AirBrakesEffect = 3;          // drag multiplier while the air brakes are on
    float m_ThrottleChangeSpeed = 0.3f;   // throttle change per second at full throttle input
    float m_DragIncreaseFactor = 0.001f;  // extra linear drag per m/s of speed
    GameObject* CamPos = nullptr;         // where the follow-camera rig goes

    // State, written only by Move; read by the HUD, the landing and crash
    // checks, the tilt gate and the cameras.
    float Altitude = 0;  // length of the downward ray from 10 m below the aeroplane
    float Throttle = 0;  // [0, 1]
    bool AirBrakes = false;
    float ForwardSpeed = 0;  // m/s along the nose, never negative
    float EnginePower = 0;   // Throttle * m_MaxEnginePower, N
    float RollAngle = 0;     // bank, radians, signed
    float PitchAngle = 0;    // nose up/down, radians, signed (nose down is positive)
    float RollInput = 0;     // the inputs in use this step, after clamping and auto-levelling
    float PitchInput = 0;
    float YawInput = 0;
    float ThrottleInput = 0;

    float MaxEnginePower() const { return m_MaxEnginePower; }

    // One physics step of the model. Called by the pilot from FixedUpdate.
    void Move(float rollInput, float pitchInput, float yawInput, float throttleInput, bool airBrakes);
    // While immobilized the throttle winds down whatever the input.
    void Immobilize() { m_Immobilized = true; }
    void Reset() { m_Immobilized = false; }
    bool immobilized() const { return m_Immobilized; }

    float aeroFactor() const { return m_AeroFactor; }
    float bankedTurnAmount() const { return m_BankedTurnAmount; }
    float originalDrag() const { return m_OriginalDrag; }
    float originalAngularDrag() const { return m_OriginalAngularDrag; }

    void Start() override;

    static void Describe(TypeInfo<AeroplaneController>& t);

private:
    void ClampInputs();
    void CalculateRollAndPitchAngles();
    void AutoLevel();
    void CalculateForwardSpeed();
    void ControlThrottle();
    void CalculateDrag();
    void CalculateAerodynamicEffect();
    void CalculateLinearForces();
    void CalculateTorque();
    void CalculateAltitude();

    float m_OriginalDrag = 0;
    float m_OriginalAngularDrag = 0;
    float m_AeroFactor = 0;
    bool m_Immobilized = false;
    float m_BankedTurnAmount = 0;
    Rigidbody* m_Body = nullptr;
};

}  // namespace sky
