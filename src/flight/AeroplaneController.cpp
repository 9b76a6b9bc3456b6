#include "flight/AeroplaneController.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "shared/Mathf.h"
#include "shared/Quaternion.h"

namespace sky {

AeroplaneController* AeroplaneController::myScript = nullptr;

namespace {
// A small constant drive so the wheels roll freely instead of dragging.
constexpr float kWheelRollTorque = 0.18f;
// The altitude ray starts this far below the aeroplane.
constexpr float kAltitudeRayDrop = 10.0f;
// Length of the level part of the nose direction below which it counts as vertical.
constexpr float kVerticalNoseTolerance = 1e-5f;
}  // namespace

void AeroplaneController::Start() {
    m_Body = GetComponent<Rigidbody>();
    if (!m_Body) {
        Log::error("AeroplaneController on '" + gameObject()->name() + "' has no Rigidbody: it will not fly");
    } else {
        m_OriginalDrag = m_Body->drag();
        m_OriginalAngularDrag = m_Body->angularDrag();
    }
    for (Transform* child : transform()->children()) {
        for (WheelCollider* wheel : child->gameObject()->GetComponentsInChildren<WheelCollider>()) {
            if (wheel->enabled()) wheel->motorTorque = kWheelRollTorque;
        }
    }
}

void AeroplaneController::Move(float rollInput, float pitchInput, float yawInput, float throttleInput,
                               bool airBrakes) {
    RollInput = rollInput;
    PitchInput = pitchInput;
    YawInput = yawInput;
    ThrottleInput = throttleInput;
    AirBrakes = airBrakes;

    ClampInputs();
    CalculateRollAndPitchAngles();
    AutoLevel();
    CalculateForwardSpeed();
    ControlThrottle();
    if (m_Body) {
        CalculateDrag();
        CalculateAerodynamicEffect();
        CalculateLinearForces();
        CalculateTorque();
    }
    CalculateAltitude();
}

namespace {
// A broken input source (a NaN or infinite axis) counts as no input rather
// than poisoning the body's state for good.
float clampInput(float v) {
    return std::isfinite(v) ? Mathf::Clamp(v, -1.0f, 1.0f) : 0.0f;
}
}  // namespace

void AeroplaneController::ClampInputs() {
    RollInput = clampInput(RollInput);
    PitchInput = clampInput(PitchInput);
    YawInput = clampInput(YawInput);
    ThrottleInput = clampInput(ThrottleInput);
}

void AeroplaneController::CalculateRollAndPitchAngles() {
    Transform* t = transform();
    Vector3 flatForward = t->forward();
    flatForward.y = 0;
    // Nose straight up or down: no heading to measure against, keep the last
    // angles. "Straight" includes the rounding left by a vertical rotation,
    // whose leftover heading is noise and would flip the pitch sign.
    float flatLength = flatForward.magnitude();
    if (flatLength < kVerticalNoseTolerance) return;
    flatForward = flatForward / flatLength;
    Vector3 localFlatForward = t->InverseTransformDirection(flatForward);
    PitchAngle = std::atan2(localFlatForward.y, localFlatForward.z);
    Vector3 flatRight = Vector3::Cross(Vector3::up(), flatForward);
    Vector3 localFlatRight = t->InverseTransformDirection(flatRight);
    RollAngle = std::atan2(localFlatRight.y, localFlatRight.x);
}

void AeroplaneController::AutoLevel() {
    m_BankedTurnAmount = std::sin(RollAngle);
    // Exactly zero means "hands off": any input at all, however small, is the pilot's.
    if (RollInput == 0.0f) RollInput = -RollAngle * m_AutoRollLevel;
    if (PitchInput == 0.0f) {
        PitchInput = -PitchAngle * m_AutoPitchLevel;
        // A released stick in a bank pulls the nose up a little to hold the turn.
        PitchInput -= std::fabs(m_BankedTurnAmount * m_BankedTurnAmount * m_AutoTurnPitch);
    }
}

void AeroplaneController::CalculateForwardSpeed() {
    if (!m_Body) {
        ForwardSpeed = 0;
        return;
    }
    Vector3 localVelocity = transform()->InverseTransformDirection(m_Body->velocity());
    ForwardSpeed = Mathf::Max(0.0f, localVelocity.z);
}

void AeroplaneController::ControlThrottle() {
    if (m_Immobilized) ThrottleInput = -0.5f;
    // The input is a rate: held at 1 it takes an idle engine to full in 1 / m_ThrottleChangeSpeed seconds.
    Throttle = Mathf::Clamp01(Throttle + ThrottleInput * Time::deltaTime() * m_ThrottleChangeSpeed);
    EnginePower = Throttle * m_MaxEnginePower;
}

void AeroplaneController::CalculateDrag() {
    float extraDrag = m_Body->velocity().magnitude() * m_DragIncreaseFactor;
    float drag = m_OriginalDrag + extraDrag;
    m_Body->setDrag(AirBrakes ? drag * m_AirBrakesEffect : drag);
    // The faster it flies, the more it resists turning; at rest not at all.
    m_Body->setAngularDrag(m_OriginalAngularDrag * ForwardSpeed);
}

void AeroplaneController::CalculateAerodynamicEffect() {
    Vector3 velocity = m_Body->velocity();
    // At rest (or only jittering on its wheels): keep the last factor.
    if (!(velocity.magnitude() >= kRestSpeed)) return;
    Transform* t = transform();
    Vector3 forward = t->forward();
    // 1 flying nose first, 0 moving sideways.
    float along = Vector3::Dot(forward, velocity.normalized());
    m_AeroFactor = along * along;
    float dt = Time::deltaTime();
    Vector3 newVelocity = Vector3::Lerp(velocity, forward * ForwardSpeed,
                                        m_AeroFactor * ForwardSpeed * m_AerodynamicEffect * dt);
    m_Body->setVelocity(newVelocity);
    Quaternion towardsFlight = Quaternion::LookRotation(newVelocity, t->up());
    m_Body->setRotation(Quaternion::Slerp(m_Body->rotation(), towardsFlight, m_AerodynamicEffect * dt));
}

void AeroplaneController::CalculateLinearForces() {
    Transform* t = transform();
    Vector3 forces = t->forward() * EnginePower;
    Vector3 liftDirection = Vector3::Cross(m_Body->velocity(), t->right()).normalized();
    // 1 at rest, falling linearly to 0 at m_ZeroLiftSpeed: very fast aeroplanes stop climbing.
    float zeroLiftFactor = Mathf::InverseLerp(m_ZeroLiftSpeed, 0.0f, ForwardSpeed);
    float liftPower = ForwardSpeed * ForwardSpeed * m_Lift * zeroLiftFactor * m_AeroFactor;
    forces += liftDirection * liftPower;
    m_Body->AddForce(forces);
}

void AeroplaneController::CalculateTorque() {
    Transform* t = transform();
    Vector3 torque = t->right() * (PitchInput * m_PitchEffect);
    torque += t->up() * (YawInput * m_YawEffect);
    torque += t->forward() * (-RollInput * m_RollEffect);
    // A bank by itself yaws the aeroplane into the turn.
    torque += t->up() * (m_BankedTurnAmount * m_BankedTurnEffect);
    // Controls bite with airflow only: nothing at rest or flying sideways.
    m_Body->AddTorque(torque * (ForwardSpeed * m_AeroFactor));
}

void AeroplaneController::CalculateAltitude() {
    Vector3 origin = transform()->position() - Vector3::up() * kAltitudeRayDrop;
    RaycastHit hit;
    if (Physics::Raycast(origin, Vector3::down(), hit)) Altitude = hit.distance;
}

void AeroplaneController::Describe(TypeInfo<AeroplaneController>& t) {
    using C = AeroplaneController;
    t.field("m_MaxEnginePower", &C::m_MaxEnginePower)
        .field("m_Lift", &C::m_Lift)
        .field("m_ZeroLiftSpeed", &C::m_ZeroLiftSpeed)
        .field("m_RollEffect", &C::m_RollEffect)
        .field("m_PitchEffect", &C::m_PitchEffect)
        .field("m_YawEffect", &C::m_YawEffect)
        .field("m_BankedTurnEffect", &C::m_BankedTurnEffect)
        .field("m_AerodynamicEffect", &C::m_AerodynamicEffect)
        .field("m_AutoTurnPitch", &C::m_AutoTurnPitch)
        .field("m_AutoRollLevel", &C::m_AutoRollLevel)
        .field("m_AutoPitchLevel", &C::m_AutoPitchLevel)
        .field("m_AirBrakesEffect", &C::m_AirBrakesEffect)
        .field("m_ThrottleChangeSpeed", &C::m_ThrottleChangeSpeed)
        .field("m_DragIncreaseFactor", &C::m_DragIncreaseFactor)
        .field("CamPos", &C::CamPos)
        // State: in the table so dumps and scripts can read it (and the tilt
        // gate can, without a header dependency on this module).
        .field("Altitude", &C::Altitude)
        .field("Throttle", &C::Throttle)
        .field("AirBrakes", &C::AirBrakes)
        .field("ForwardSpeed", &C::ForwardSpeed)
        .field("EnginePower", &C::EnginePower)
        .field("RollAngle", &C::RollAngle)
        .field("PitchAngle", &C::PitchAngle)
        .field("RollInput", &C::RollInput)
        .field("PitchInput", &C::PitchInput)
        .field("YawInput", &C::YawInput)
        .field("ThrottleInput", &C::ThrottleInput)
        .field("m_OriginalDrag", &C::m_OriginalDrag)
        .field("m_OriginalAngularDrag", &C::m_OriginalAngularDrag)
        .field("m_AeroFactor", &C::m_AeroFactor)
        .field("m_Immobilized", &C::m_Immobilized)
        .field("m_BankedTurnAmount", &C::m_BankedTurnAmount)
        .operation("Immobilize", &C::Immobilize)
        .operation("Reset", &C::Reset)
        .instance(&C::myScript)
        .validate([](const C& c) -> std::string {
            if (c.m_MaxEnginePower < 0) return "m_MaxEnginePower must not be negative";
            if (c.m_ZeroLiftSpeed <= 0) return "m_ZeroLiftSpeed must be greater than 0";
            if (c.m_ThrottleChangeSpeed < 0) return "m_ThrottleChangeSpeed must not be negative";
            if (c.m_AerodynamicEffect < 0) return "m_AerodynamicEffect must not be negative";
            if (c.m_AirBrakesEffect < 0) return "m_AirBrakesEffect must not be negative";
            if (c.m_DragIncreaseFactor < 0) return "m_DragIncreaseFactor must not be negative";
            return {};
        });
}

SKY_COMPONENT(AeroplaneController)

}  // namespace sky
