#include "mission/PassengerFigure.h"

#include <cmath>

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

void PassengerFigure::pose(float legs, float arms, float knees) {
    // Legs swing opposite each other, each arm against its leg.
    if (LeftLeg) LeftLeg->transform()->setLocalEulerAngles(Vector3(legs + knees, 0, 0));
    if (RightLeg) RightLeg->transform()->setLocalEulerAngles(Vector3(-legs + knees, 0, 0));
    if (LeftArm) LeftArm->transform()->setLocalEulerAngles(Vector3(-arms, 0, 0));
    if (RightArm) RightArm->transform()->setLocalEulerAngles(Vector3(arms, 0, 0));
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
