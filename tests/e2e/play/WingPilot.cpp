/*
 * Flies the wing-element aircraft in a running game through the throttle slider, the panel buttons
 * and the two input axes. Calls such as takeOff and flyTo only queue orders; beginFrame reads the
 * aircraft into v_, lets steer work on the front order, and has apply send the resulting
 * throttle_, pitch_ and roll_ to the game. An order stays in front until steer returns true, so
 * its phase, clock and starting point live in the order itself. The control laws are layered:
 * heading and height become bank and climb, and these become stick positions.
 */
#include "WingPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/LevelManager.h"
#include "engine/input/InputFeed.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "flight/AeroplaneController.h"
#include "flight/Aircraft.h"
#include "flight/Engine.h"
#include "flight/LandingGear.h"
#include "flight/WheelBrake.h"
#include "shared/Mathf.h"

namespace sky::e2e {
namespace {

constexpr const char* kPanel = "Canvas/FSPanel/Widgets";

// Keeps turns on the short side: from heading 350 to 10 the raw difference is -340, which becomes
// 20 to the right.
float wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
// Degrees from +z towards +x, so (0,0,1) gives 0 and (1,0,0) gives 90.
float headingOf(Vector3 d) {
    return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
}
Vector3 flat(Vector3 v) {
    return Vector3(v.x, 0, v.z);
}

}  // namespace

WingPilot::Order WingPilot::make(Kind kind) {
    Order o;
    o.kind = kind;
    return o;
}

WingPilot& WingPilot::startEngine() {
    orders_.push_back(make(Kind::Start));
    return *this;
}
// The height is compared with the world y position, not with the height above ground.
WingPilot& WingPilot::takeOff(float height) {
    Order o = make(Kind::TakeOff);
    o.value = height;
    orders_.push_back(o);
    return *this;
}
// A speed of zero or less selects settings.cruiseSpeed when the order is flown.
WingPilot& WingPilot::flyTo(Vector3 point, float speed) {
    Order o = make(Kind::FlyTo);
    o.point = point;
    o.value = speed;
    orders_.push_back(o);
    return *this;
}
WingPilot& WingPilot::gear() {
    orders_.push_back(make(Kind::Gear));
    return *this;
}
WingPilot& WingPilot::land(const Strip& strip) {
    Order o = make(Kind::Land);
    o.strip = strip;
    orders_.push_back(o);
    return *this;
}
// The duration travels in point.x, and steer later stores the heading to keep in point.y. A
// negative throttle leaves the slider where it is.
WingPilot& WingPilot::hold(float speed, float throttle, float seconds) {
    Order o = make(Kind::Hold);
    o.value = speed;
    o.value2 = throttle;
    o.point = Vector3(seconds, 0, 0);
    orders_.push_back(o);
    return *this;
}
// Drops the order in progress too. With an empty queue beginFrame returns before apply, so no new
// control values are sent.
void WingPilot::clear() {
    orders_.clear();
}

void WingPilot::sceneLoaded(Scene&) {
    throttleSlider_ = nullptr;
    startButton_ = nullptr;
    gearButton_ = brakeButton_ = nullptr;
    orders_.clear();
    // Differs from every throttle between 0 and 1 by more than apply's threshold, so the first
    // command in a new scene moves the slider.
    lastThrottle_ = -2;
}

bool WingPilot::findWidgets() {
    // The slider alone marks the search as done. The buttons may still be null, which is why steer
    // tests them before use.
    if (throttleSlider_) return true;
    const std::string p = kPanel;
    if (GameObject* o = GameObject::Find(p + "/Throttle")) throttleSlider_ = o->GetComponent<Slider>();
    if (GameObject* o = GameObject::Find(p + "/Start")) startButton_ = o->GetComponent<Selectable>();
    if (GameObject* o = GameObject::Find(p + "/Gear")) gearButton_ = o->GetComponent<Button>();
    if (GameObject* o = GameObject::Find(p + "/Brake")) brakeButton_ = o->GetComponent<Button>();
    return throttleSlider_ != nullptr;
}

bool WingPilot::look() {
    // Cleared first, so that a failed look leaves ok false and stopped() cannot answer from an old
    // frame.
    v_ = View{};
    GameObject* go = LevelManager::MyPlayer;
    if (!go || !go->activeInHierarchy() || go->GetComponent<AeroplaneController>()) return false;
    const auto* body = go->GetComponent<Rigidbody>();
    if (!body) return false;
    const Transform* t = go->transform();
    const Vector3 f = t->forward(), r = t->right(), u = t->up(), w = body->angularVelocity();
    v_.ok = true;
    v_.position = t->position();
    v_.velocity = body->velocity();
    v_.forward = f;
    // Speed along the nose, not the length of the velocity; sliding backwards counts as 0.
    v_.speed = std::max(0.0f, Vector3::Dot(v_.velocity, f));
    v_.bank = std::atan2(-r.y, u.y) * Mathf::Rad2Deg;
    // Rounding can push f.y slightly past 1, where asin would return NaN.
    v_.pitch = std::asin(Mathf::Clamp(f.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    v_.heading = headingOf(f);
    v_.climb = v_.velocity.y;
    // Both rates are negated to grow with bank to the right and nose-up pitch; the damping terms
    // in the control laws depend on these signs.
    v_.rollRate = -Vector3::Dot(w, f) * Mathf::Rad2Deg;
    v_.pitchRate = -Vector3::Dot(w, r) * Mathf::Rad2Deg;
    RaycastHit hit;
    // The ray starts 1.6 below the aircraft's origin, so agl is counted from there. With no hit
    // within 2000 the world height stands in.
    v_.agl = Physics::Raycast(v_.position + Vector3(0, -1.6f, 0), Vector3::down(), hit, 2000) ? hit.distance
                                                                                              : v_.position.y;
    for (const WheelCollider* wc : go->GetComponentsInChildren<WheelCollider>())
        if (wc->isGrounded()) v_.grounded = true;
    return true;
}

bool WingPilot::stopped() const {
    return v_.ok && v_.grounded && v_.velocity.magnitude() < 0.3f;
}

std::string WingPilot::trace() const {
    char b[256];
    std::snprintf(
        b, sizeof b,
        "t=%.1f pos=(%.0f,%.1f,%.0f) v=%.1f climb=%.1f bank=%.1f pitch=%.1f hdg=%.0f agl=%.1f grd=%d "
        "phase=%s orders=%d",
        Time::time(), v_.position.x, v_.position.y, v_.position.z, v_.speed, v_.climb, v_.bank, v_.pitch,
        v_.heading, v_.agl, v_.grounded ? 1 : 0, phase_.c_str(), static_cast<int>(orders_.size()));
    return b;
}

// ---- Control laws -------------------------------------------------------

void WingPilot::holdBankAndClimb(float bank, float climb) {
    // Never trade the last of the speed for height.
    const float floor = settings.rotateSpeed + 3;
    // Being 5 below the floor forces a descent of at least 4, whatever climb was asked for.
    if (v_.speed < floor) climb = std::min(climb, -(floor - v_.speed) * 0.8f);
    const float dt = Time::deltaTime();
    const float err = climb - v_.climb;
    // The trim adds up the climb error over time and survives from one order to the next. Its
    // limits stop it from winding up while the aircraft cannot follow.
    pitchTrim_ = Mathf::Clamp(pitchTrim_ + 0.5f * err * dt, -8.0f, 14.0f);
    // With a trim of 4 and a climb error of 2, the wanted pitch is 4 + 3 = 7 degrees.
    const float wantPitch = Mathf::Clamp(pitchTrim_ + 1.5f * err, -15.0f, 16.0f);
    // A pitch error of 10 degrees gives 0.8; a nose already rising at 5 degrees a second takes 0.2
    // off, which damps the swing.
    pitch_ = Mathf::Clamp(0.08f * (wantPitch - v_.pitch) - 0.04f * v_.pitchRate, -1.0f, 1.0f);
    roll_ = Mathf::Clamp(0.04f * (bank - v_.bank) - 0.02f * v_.rollRate, -1.0f, 1.0f);
}

void WingPilot::holdHeadingAndHeight(float heading, float height, float maxBank) {
    const float err = wrap180(heading - v_.heading);
    // An error of 10 degrees asks for 12 degrees of bank; the climb below works alike, 20 too low
    // asking for 3.
    const float bank = Mathf::Clamp(err * 1.2f, -maxBank, maxBank);
    const float climb = Mathf::Clamp((height - v_.position.y) * 0.15f, -settings.maxClimb, settings.maxClimb);
    holdBankAndClimb(bank, climb);
}

void WingPilot::holdSpeed(float speed) {
    // Rests at 0.55 on the wanted speed, is fully open 3.75 below it and closed about 4.6 above
    // it.
    throttle_ = Mathf::Clamp(0.55f + 0.12f * (speed - v_.speed), 0.0f, 1.0f);
}

// Returns true once the order is finished. It relies on a successful look() in the same frame,
// since it uses MyPlayer unchecked.
bool WingPilot::steer(Order& o) {
    const float dt = Time::deltaTime();
    o.clock += dt;
    switch (o.kind) {
        case Kind::Start: {
            phase_ = "start";
            const auto* engine = LevelManager::MyPlayer->GetComponentInChildren<flight::Engine>();
            // Without an engine or a button the order ends at once rather than blocking the queue.
            if (!engine || !startButton_) return true;
            if (engine->CurrentEngineState == flight::Engine::EngineState::Running) {
                if (startHeld_) startButton_->Release(false);
                startHeld_ = false;
                return true;
            }
            // The result of Hold is kept, so a refused hold is tried again next frame and an
            // accepted one is not repeated until release.
            if (!startHeld_) startHeld_ = startButton_->Hold();
            return false;
        }
        case Kind::Gear:
            if (gearButton_) gearButton_->Press();
            return true;
        case Kind::TakeOff: {
            if (!o.begun) {
                o.begun = true;
                o.from = v_.position;
                o.point = Vector3(0, 0, headingOf(v_.forward));  // runway heading
                // Pressed only while the brake is on; landing presses it only while it is off.
                if (WheelBrake::Is_BreakPressing && brakeButton_) brakeButton_->Press();
            }
            const float heading = o.point.z;
            throttle_ = 1;
            if (o.phase == 0) {
                phase_ = "take-off run";
                // On the ground the roll axis corrects the heading directly: 5 degrees off gives
                // 0.3.
                roll_ = Mathf::Clamp(0.06f * wrap180(heading - v_.heading), -1.0f, 1.0f);
                pitch_ = 0.1f;
                // Presets the trim, so the rotation starts from a nose-up demand and not from what
                // an earlier order left.
                pitchTrim_ = 6;
                if (v_.speed >= settings.rotateSpeed) o.phase = 1;
            } else {
                phase_ = o.phase == 1 ? "rotate" : "climb out";
                holdHeadingAndHeight(heading, o.value, 10);
                // The phase changes in the same frame, so the gear button is pressed once.
                if (o.phase == 1 && v_.agl > 12) {
                    o.phase = 2;
                    if (gearButton_) gearButton_->Press();
                }
                if (o.phase == 2 && v_.position.y > o.value - 8) return true;
            }
            return false;
        }
        case Kind::FlyTo: {
            if (!o.begun) {
                o.begun = true;
                o.from = v_.position;
            }
            phase_ = "fly to";
            const Vector3 line = flat(o.point - o.from);
            const float length = line.magnitude();
            // A point closer than 1 gives no usable direction, so the nose direction is used and a
            // division by almost zero avoided.
            const Vector3 dir = length > 1 ? line * (1 / length) : flat(v_.forward).normalized();
            const float along = Vector3::Dot(flat(v_.position - o.from), dir);
            // Aims 250 ahead on the line, which brings the aircraft back to it gently. On a line
            // of 1000, at 300 along, the aim is at 550; from 750 on it is the end point.
            const Vector3 aim = o.from + dir * std::min(length, along + 250.0f);
            const float heading = headingOf(flat(aim - v_.position));
            const float toGo = (flat(o.point - v_.position)).magnitude();
            // Height: towards the point's, reached a little before it.
            holdHeadingAndHeight(heading, o.point.y, settings.maxBank);
            holdSpeed(o.value > 0 ? o.value : settings.cruiseSpeed);
            // Passing the end abeam also counts, or a missed point would be circled. Height is not
            // part of the test.
            return toGo < settings.passRadius || along > length;
        }
        case Kind::Hold: {
            phase_ = "hold";
            if (!o.begun) {
                o.begun = true;
                o.from = v_.position;
                o.point.y = v_.heading;
            }
            throttle_ = o.value2 >= 0 ? o.value2 : throttle_;
            // Faster than wanted: climb, slower: descend; speed 0 keeps the height.
            const float climb = o.value > 0 ? Mathf::Clamp((v_.speed - o.value) * 0.6f, -12.0f, 8.0f)
                                            : Mathf::Clamp((o.from.y - v_.position.y) * 0.2f, -3.0f, 3.0f);
            const float bank = Mathf::Clamp(wrap180(o.point.y - v_.heading) * 1.2f, -20.0f, 20.0f);
            if (o.value > 0) {
                holdBankAndClimb(bank, climb);
            } else {
                // Keeping the height whatever the speed: no speed floor.
                const float err = climb - v_.climb;
                // The limit of 25, above the usual 14, lets the nose keep rising as speed decays,
                // far enough to reach a stall.
                pitchTrim_ = Mathf::Clamp(pitchTrim_ + 0.5f * err * dt, -8.0f, 25.0f);
                const float wantPitch = Mathf::Clamp(pitchTrim_ + 1.5f * err, -15.0f, 25.0f);
                pitch_ = Mathf::Clamp(0.08f * (wantPitch - v_.pitch) - 0.04f * v_.pitchRate, -1.0f, 1.0f);
                roll_ = Mathf::Clamp(0.04f * (bank - v_.bank) - 0.02f * v_.rollRate, -1.0f, 1.0f);
            }
            return o.clock >= o.point.x;
        }
        case Kind::Land: {
            const Strip& s = o.strip;
            const Vector3 dir = flat(s.end - s.start).normalized();
            const Vector3 touch = s.start + dir * s.touchdown;
            const float runwayHeading = headingOf(dir);
            const float along = Vector3::Dot(flat(v_.position - touch), dir);  // negative before touchdown
            const Vector3 side = Vector3::Cross(Vector3::up(), dir);
            // Positive to the right of the centre line, so the headings below subtract it: 100 to
            // the right steers 15 degrees left on final.
            const float cross = Vector3::Dot(flat(v_.position - touch), side);
            const float slope = std::tan(settings.glideSlope * Mathf::Deg2Rad);
            if (o.phase == 0) {
                phase_ = "final";
                // On the centre line, down the glide slope.
                const float heading = runwayHeading - Mathf::Clamp(cross * 0.15f, -30.0f, 30.0f);
                const float height = s.top + 1.5f + std::max(0.0f, -along) * slope;
                // The speed term is the sink rate that follows the slope; the height error only
                // corrects around it.
                const float climb =
                    Mathf::Clamp((height - v_.position.y) * 0.3f - v_.speed * slope, -6.0f, 3.0f);
                const float bank = Mathf::Clamp(wrap180(heading - v_.heading) * 1.2f, -20.0f, 20.0f);
                holdBankAndClimb(bank, climb);
                holdSpeed(settings.approachSpeed);
                if (v_.agl < 5 || v_.grounded) o.phase = 1;
            } else if (o.phase == 1) {
                phase_ = "flare";
                throttle_ = 0;
                const float heading = runwayHeading - Mathf::Clamp(cross * 0.1f, -10.0f, 10.0f);
                const float bank = Mathf::Clamp(wrap180(heading - v_.heading) * 1.0f, -8.0f, 8.0f);
                // Sinks at 1.2 until 2 above the ground, then at 0.5 to the touch. A bounce after
                // that does not bring the flare back.
                holdBankAndClimb(bank, v_.agl > 2 ? -1.2f : -0.5f);
                if (v_.grounded) {
                    o.phase = 2;
                    if (brakeButton_ && !WheelBrake::Is_BreakPressing) brakeButton_->Press();
                }
            } else {
                phase_ = "rollout";
                throttle_ = 0;
                pitch_ = 0;
                const float heading = runwayHeading - Mathf::Clamp(cross * 0.1f, -10.0f, 10.0f);
                roll_ = Mathf::Clamp(0.06f * wrap180(heading - v_.heading), -1.0f, 1.0f);
                if (stopped()) return true;
            }
            return false;
        }
    }
    return true;
}

void WingPilot::apply() {
    InputFeed::setAxis("Horizontal", roll_);
    // In this class positive pitch_ means nose up; the axis runs the other way.
    InputFeed::setAxis("Vertical", -pitch_);
    // A negative throttle_ means no command this frame, and changes of 0.01 or less are not
    // dragged.
    if (throttle_ >= 0 && throttleSlider_ && std::fabs(throttle_ - lastThrottle_) > 0.01f) {
        throttleSlider_->Drag(throttle_);
        lastThrottle_ = throttle_;
    }
}

void WingPilot::beginFrame() {
    if (orders_.empty()) return;
    // While the panel or the aircraft is absent the order waits, and its clock does not run.
    if (!findWidgets() || !look()) return;
    // Orders that set no throttle, such as Start and Gear, thus leave the slider alone.
    throttle_ = -1;
    Order& o = orders_.front();
    if (steer(o)) {
        // The reference o is invalid from here on. The next order begins in the next frame, while
        // apply still sends this one's last values.
        orders_.pop_front();
        ++done_;
        phase_ = "next";
    }
    apply();
}

}  // namespace sky::e2e
