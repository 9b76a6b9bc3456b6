/*
 * Eases a camera rig after a target, one step at a time. FollowTarget does nothing until CanFollow
 * is set and a target exists; FindAndTargetPlayerChild is one way to supply that target. Each step
 * picks the camera point through cameraPointOf, works out how strongly the rig may turn, then
 * eases position and rotation separately, so the rig can keep gliding while its turning is held
 * back. m_LastFlatAngle, m_CurrentTurnAmount and m_RollUp carry over between steps, so the result
 * depends on earlier steps as well as on the current pose.
 */
#include "cameras/AutoCam.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene3d/Camera.h"
#include "flight/AeroplaneController.h"
#include "shared/Mathf.h"
#include "shared/Quaternion.h"

namespace sky {

namespace {

// Turns a towards b along the arc between them, with the length going
// linearly from |a| to |b|; t is clamped to [0, 1].
Vector3 slerpVector(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float lengthA = a.magnitude(), lengthB = b.magnitude();
    // A near-zero vector has no direction to turn and its length cannot be divided by, so a plain
    // blend stands in.
    if (lengthA < 1e-6f || lengthB < 1e-6f) return Vector3::Lerp(a, b, t);
    Vector3 from = a / lengthA, to = b / lengthB;
    float angle = Vector3::Angle(from, to);
    if (angle < 1e-4f) return Vector3::Lerp(a, b, t);
    Vector3 axis = Vector3::Cross(from, to);
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite directions: any axis square to them will do.
        axis = Vector3::Cross(from, Mathf::Abs(from.y) < 0.9f ? Vector3::up() : Vector3::right());
    }
    // With |a| = 1, |b| = 3, 90 degrees between them and t = 0.5, the result is turned by 45
    // degrees and is 2 long.
    return Quaternion::AngleAxis(angle * t, axis) * from * Mathf::Lerp(lengthA, lengthB, t);
}

}  // namespace

AutoCam* AutoCam::myScript = nullptr;
int AutoCam::comingCount = 0;
bool AutoCam::CanFollow = false;

void AutoCam::Awake() {
    // The counter is static and outlives the object, so each new rig starts it again from zero.
    comingCount = 0;
    if (Camera* camera = gameObject()->GetComponentInChildren<Camera>()) {
        cam_ = camera->transform();
        pivot_ = cam_->parent();
    } else {
        Log::warning("AutoCam on '" + gameObject()->name() + "': no camera under the rig");
    }
}

// The stored level counts from 1 and BusPos from 0: level 3 takes BusPos[2], while a stored 0
// gives -1 and is refused. A refusal leaves the current target in place.
void AutoCam::FindAndTargetPlayerChild() {
    int level = PlayerPrefs::GetInt("playingLevel");
    int index = level - 1;
    // A level number outside the authored points would index past the list.
    if (index < 0 || index >= static_cast<int>(BusPos.size()) || !BusPos[index]) {
        Log::error("AutoCam: no bus camera point for level " + std::to_string(level) + " (" +
                   std::to_string(BusPos.size()) + " points)");
        return;
    }
    SetTarget(BusPos[index]);
}

// Falls back to the target itself when it has no aeroplane controller or no camera point. MyCam
// must still hold the previous choice here, because the log check compares against it;
// FollowTarget overwrites it with the result.
GameObject* AutoCam::cameraPointOf(GameObject* target) {
    auto* plane = target->GetComponent<AeroplaneController>();
    if (!plane || !plane->CamPos) return target;
    // Said once per change of point rather than every step.
    if (MyCam != plane->CamPos)
        Log::debug([&](LogText& t) { t << "AutoCam camera point: " << plane->CamPos->name(); });
    return plane->CamPos;
}

void AutoCam::FollowTarget(float dt) {
    // The form !(dt > 0) refuses NaN as well as zero and negative steps; dt is a divisor in the
    // spin rate below.
    if (!(dt > 0) || !CanFollow || !m_Target) return;

    Transform* target = m_Target->transform();
    Vector3 targetForward = target->forward();
    Vector3 targetUp = target->up();
    MyCam = cameraPointOf(m_Target);
    Transform* point = MyCam->transform();

    if (m_FollowVelocity) {
        if (targetBody) {
            Vector3 velocity = targetBody->velocity();
            if (velocity.magnitude() > m_TargetVelocityLowerLimit) targetForward = velocity.normalized();
        }
        targetUp = Vector3::up();
        m_CurrentTurnAmount =
            Mathf::SmoothDamp(m_CurrentTurnAmount, 1, m_TurnSpeedVelocityChange, m_SmoothTurnTime, dt);
    } else {
        // Heading in the flat plane: 0 along +z, 90 along +x. It wraps at 180, so the change is
        // taken with DeltaAngle, where 179 to -179 counts as 2 degrees.
        float currentFlatAngle = std::atan2(targetForward.x, targetForward.z) * Mathf::Rad2Deg;
        if (m_SpinTurnLimit > 0) {
            // Heading change rate decides how much the rig may turn: full below
            // three quarters of the limit, none above it.
            float spin = Mathf::Abs(Mathf::DeltaAngle(m_LastFlatAngle, currentFlatAngle)) / dt;
            // With a limit of 90, a change of 1.5 degrees in 0.02 s is 75 per second and gives (90
            // - 75) / 22.5, about 0.67.
            float desired = Mathf::InverseLerp(m_SpinTurnLimit, m_SpinTurnLimit * 0.75f, spin);
            // Let go quickly when a spin starts, pick up slowly after it.
            float reactTime = m_CurrentTurnAmount > desired ? 0.1f : 1.0f;
            m_CurrentTurnAmount =
                Mathf::SmoothDamp(m_CurrentTurnAmount, desired, m_TurnSpeedVelocityChange, reactTime, dt);
        } else {
            m_CurrentTurnAmount = 1;
        }
        // Stored even when the limit is off, so switching it on later compares against a recent
        // heading.
        m_LastFlatAngle = currentFlatAngle;
    }

    Transform* rig = transform();
    rig->setPosition(Vector3::Lerp(rig->position(), point->position(), dt * m_MoveSpeed));

    if (!m_FollowTilt) {
        targetForward.y = 0;
        // A nose pointing straight up or down leaves nothing once flattened; the camera point's
        // forward then gives LookRotation a direction to work with.
        if (targetForward.sqrMagnitude() < Mathf::Epsilon) targetForward = point->forward();
    }
    Quaternion goal = Quaternion::LookRotation(targetForward, m_RollUp);
    // The goal above was built with the old m_RollUp, so a change of roll reaches the rotation one
    // step later.
    m_RollUp = m_RollSpeed > 0 ? slerpVector(m_RollUp, targetUp, m_RollSpeed * dt) : Vector3::up();
    rig->setRotation(Quaternion::Lerp(rig->rotation(), goal, m_TurnSpeed * m_CurrentTurnAmount * dt));
}

void AutoCam::Describe(TypeInfo<AutoCam>& t) {
    DescribeFollower(t);
    t.field("m_MoveSpeed", &AutoCam::m_MoveSpeed)
        .field("m_TurnSpeed", &AutoCam::m_TurnSpeed)
        .field("m_RollSpeed", &AutoCam::m_RollSpeed)
        .field("m_FollowVelocity", &AutoCam::m_FollowVelocity)
        .field("m_FollowTilt", &AutoCam::m_FollowTilt)
        .field("m_SpinTurnLimit", &AutoCam::m_SpinTurnLimit)
        .field("m_TargetVelocityLowerLimit", &AutoCam::m_TargetVelocityLowerLimit)
        .field("m_SmoothTurnTime", &AutoCam::m_SmoothTurnTime)
        .field("m_LastFlatAngle", &AutoCam::m_LastFlatAngle)
        .field("m_CurrentTurnAmount", &AutoCam::m_CurrentTurnAmount)
        .field("m_TurnSpeedVelocityChange", &AutoCam::m_TurnSpeedVelocityChange)
        .field("m_RollUp", &AutoCam::m_RollUp)
        .field("BusPos", &AutoCam::BusPos)
        .field("MyCam", &AutoCam::MyCam)
        .operation("FindAndTargetPlayerChild", &AutoCam::FindAndTargetPlayerChild)
        .instance(&AutoCam::myScript)
        .validate([](const AutoCam& c) -> std::string {
            // m_RollSpeed and m_SpinTurnLimit need no check here: FollowTarget takes zero or less
            // as plain world up and as no limit.
            if (c.m_MoveSpeed < 0 || c.m_TurnSpeed < 0) return "follow rates must not be negative";
            if (c.m_SmoothTurnTime < 0) return "m_SmoothTurnTime must not be negative";
            return {};
        });
}

SKY_COMPONENT(AutoCam)

}  // namespace sky
