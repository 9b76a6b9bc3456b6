#include "mission/PassengerFigure.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/scene/GameObject.h"
#include "engine/scene3d/Animator.h"
#include "engine/time/Time.h"
#include "shared/Mathf.h"

namespace sky {

void PassengerFigure::Describe(TypeInfo<PassengerFigure>& t) {
    t.field("LeftLeg", &PassengerFigure::LeftLeg)
        .field("RightLeg", &PassengerFigure::RightLeg)
        .field("LeftArm", &PassengerFigure::LeftArm)
        .field("RightArm", &PassengerFigure::RightArm)
        .field("BoardAt", &PassengerFigure::BoardAt)
        .field("Speed", &PassengerFigure::Speed)
        .field("Stride", &PassengerFigure::Stride)
        .property<bool>(
            "Boarded", [](const PassengerFigure& p) { return p.boarded(); },
            [](PassengerFigure&, const bool&) {})
        .validate([](const PassengerFigure& p) -> std::string {
            if (!(p.Speed >= 0 && p.Speed <= 10)) return "Speed must be 0 to 10";
            if (!(p.Stride >= 0 && p.Stride <= 10)) return "Stride must be 0 to 10";
            return {};
        });
}

void PassengerFigure::Start() {
    animator_ = GetComponent<Animator>();
}

void PassengerFigure::turn(GameObject* limb, LimbAngle& last, float angle) {
    if (!limb) return;
    Transform* t = limb->transform();
    const Quaternion now = t->localRotation();
    // Same bits in and nobody else turned it since: the same rotation again.
    if (last.set && std::bit_cast<std::uint32_t>(angle) == std::bit_cast<std::uint32_t>(last.angle) &&
        std::bit_cast<std::array<std::uint32_t, 4>>(now) ==
            std::bit_cast<std::array<std::uint32_t, 4>>(last.rotation))
        return;
    t->setLocalEulerAngles(Vector3(angle, 0, 0));
    last = {angle, t->localRotation(), true};
}

void PassengerFigure::pose(float legs, float arms, float knees) {
    // Legs swing opposite each other, each arm against its leg.
    turn(LeftLeg, limbs_[0], legs + knees);
    turn(RightLeg, limbs_[1], -legs + knees);
    turn(LeftArm, limbs_[2], -arms);
    turn(RightArm, limbs_[3], arms);
}

void PassengerFigure::Update() {
    const float dt = Time::deltaTime();
    const bool walking = animator_ && (animator_->GetBool("Walk") || animator_->GetBool("NormalWalk"));
    const bool sitting = animator_ && (animator_->GetBool("Sitting") || animator_->GetBool("SittingOnRoad"));
    if (!walking) {
        phase_ += dt;
        // Standing: the arms hang with a little sway; sitting folds the legs forward.
        pose(0, 3.0f * std::sin(phase_ * 1.3f), sitting ? -90.0f : 0.0f);
        return;
    }
    Transform* t = transform();
    const Vector3 here = t->localPosition();
    Vector3 to = BoardAt - here;
    to.y = 0;
    const float dist = to.magnitude();
    const float step = Speed * dt;
    if (dist <= std::max(step, 0.05f)) {
        t->setLocalPosition(Vector3(BoardAt.x, here.y, BoardAt.z));
        pose(0, 0, 0);
        boarded_ = true;
        gameObject()->SetActive(false);  // aboard
        return;
    }
    const Vector3 dir = to / dist;
    t->setLocalPosition(here + dir * step);
    t->setLocalRotation(Quaternion::LookRotation(dir));
    // One stride: a full swing of each leg; the swing is in step with the
    // ground covered, so the feet do not slide.
    phase_ += dt * Stride * 2.0f * Mathf::PI;
    const float s = std::sin(phase_);
    pose(28.0f * s, 24.0f * s, 0);
}

SKY_COMPONENT(PassengerFigure)

}  // namespace sky
