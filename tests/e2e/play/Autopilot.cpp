#include "Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/BreakLogic.h"
#include "controls/CrossPlatformInputManager.h"
#include "core/LevelManager.h"
#include "engine/input/InputFeed.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "flight/AeroplaneController.h"
#include "flight/WheelBreakNew.h"
#include "shared/Mathf.h"

namespace sky::e2e {

namespace {

constexpr float kGravity = 9.81f;
// The tilt sources' full deflection and the pilot's full bank / pitch.
constexpr float kFullTilt = 25;
constexpr float kFullAttitude = 80;

float wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}

float headingOf(Vector3 d) {
    return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
}

Vector3 flat(Vector3 v) {
    return Vector3(v.x, 0, v.z);
}

// Unit right of a flat direction.
Vector3 rightOf(Vector3 dir) {
    return Vector3(dir.z, 0, -dir.x);
}

}  // namespace

Strip Strip::fromObject(const GameObject* surface, bool reversed, float touchdown) {
    Strip s;
    s.touchdown = touchdown;
    if (!surface) return s;
    const Transform* t = surface->transform();
    Vector3 size(60, 0.2f, 3000), centre;
    if (const auto* box = surface->GetComponent<BoxCollider>()) {
        size = box->size();
        centre = box->center();
    }
    const Vector3 mid = t->TransformPoint(centre);
    const Vector3 along = t->forward() * (size.z * 0.5f);
    s.start = reversed ? mid + along : mid - along;
    s.end = reversed ? mid - along : mid + along;
    s.top = t->TransformPoint(centre + Vector3(0, size.y * 0.5f, 0)).y;
    s.start.y = s.end.y = s.top;
    s.width = size.x;
    return s;
}

// ---- Orders ---------------------------------------------------------------

Autopilot::Order Autopilot::make(Kind kind, Vector3 point, float value) {
    Order o;
    o.kind = kind;
    o.point = point;
    o.value = value;
    return o;
}

Autopilot& Autopilot::takeOff(float height) {
    orders_.push_back(make(Kind::TakeOff, Vector3(0, height, 0)));
    return *this;
}

Autopilot& Autopilot::flyTo(Vector3 point, float speed) {
    orders_.push_back(make(Kind::FlyTo, point, speed));
    return *this;
}

Autopilot& Autopilot::land(const Strip& strip) {
    Order o = make(Kind::Land);
    o.strip = strip;
    orders_.push_back(o);
    return *this;
}

Autopilot& Autopilot::pullUp(float speed, float seconds) {
    orders_.push_back(make(Kind::PullUp, Vector3(0, seconds, 0), speed));
    return *this;
}

Autopilot& Autopilot::dive(float angle) {
    orders_.push_back(make(Kind::Dive, Vector3(), angle));
    return *this;
}

Autopilot& Autopilot::stop() {
    orders_.push_back(make(Kind::Stop));
    return *this;
}

Autopilot& Autopilot::release() {
    orders_.push_back(make(Kind::Release));
    return *this;
}

void Autopilot::clear() {
    orders_.clear();
    Hands h;
    h.tiltOff = true;
    apply(h);
    phaseText_ = "idle";
}

std::string Autopilot::doing() const {
    return phaseText_;
}

// ---- Looking at the aeroplane ------------------------------------------------

GameObject* Autopilot::plane() const {
    return LevelManager::MyPlayer;
}

bool Autopilot::look(View& v) const {
    v = View{};
    v.go = plane();
    if (!v.go || !v.go->activeInHierarchy()) return false;
    v.ctrl = v.go->GetComponent<AeroplaneController>();
    v.body = v.go->GetComponent<Rigidbody>();
    if (!v.ctrl || !v.body) return false;
    const Transform* t = v.go->transform();
    v.position = t->position();
    v.forward = t->forward();
    v.velocity = v.body->velocity();
    v.speed = v.ctrl->ForwardSpeed;
    v.altitude = v.ctrl->Altitude;
    v.throttle = v.ctrl->Throttle;
    v.bank = v.ctrl->RollAngle * Mathf::Rad2Deg;
    v.pitchUp = -v.ctrl->PitchAngle * Mathf::Rad2Deg;
    v.heading = headingOf(v.forward);
    v.climb = v.velocity.y;
    const Known& k = know(v);
    for (const WheelCollider* w : k.wheels)
        if (w->isGrounded()) v.grounded = true;
    return true;
}

const Autopilot::Known& Autopilot::know(const View& v) const {
    if (known_.go == v.go) return known_;
    // A new aeroplane: what its settings say about how it flies, worked out once.
    known_ = Known{};
    known_.go = v.go;
    known_.wheels = v.go->GetComponentsInChildren<WheelCollider>();
    bool any = false;
    for (const WheelCollider* w : known_.wheels) {
        const Vector3 mount = w->transform()->localPosition() + w->center;
        const float drop = -mount.y + w->radius + 0.5f * w->suspensionDistance;
        known_.rest = any ? std::max(known_.rest, drop) : drop;
        any = true;
    }
    // Level top speed: thrust / mass = (drag + extra drag per m/s * v) * v.
    const float a = v.ctrl->m_DragIncreaseFactor, b = v.ctrl->originalDrag();
    const float c = v.ctrl->m_MaxEnginePower / std::max(1.0f, v.body->mass());
    known_.topSpeed = a > 0 ? (-b + std::sqrt(b * b + 4 * a * c)) / (2 * a) : (b > 0 ? c / b : 150.0f);
    // Lift = v^2 * m_Lift * (1 - v / m_ZeroLiftSpeed) flying straight; the
    // slowest speed at which it carries the weight.
    const float weight = v.body->mass() * kGravity;
    const float lift = std::max(0.001f, v.ctrl->m_Lift), zero = std::max(1.0f, v.ctrl->m_ZeroLiftSpeed);
    float lo = 0, hi = zero * 2.0f / 3.0f;  // lift peaks at two thirds of the zero-lift speed
    if (hi * hi * lift * (1 - hi / zero) >= weight)
        for (int i = 0; i < 40; ++i) {
            const float mid = (lo + hi) * 0.5f;
            (mid * mid * lift * (1 - mid / zero) < weight ? lo : hi) = mid;
        }
    known_.liftOff = hi;
    // In a steady bank the banked-turn torque meets the angular drag, which
    // grows with speed as the torque does: the rate of turn does not depend
    // on the speed. Per unit of sin(bank).
    const float inertia = std::max(1.0f, v.body->inertiaTensor().y);
    const float drag = std::max(1e-4f, v.ctrl->originalAngularDrag());
    known_.turnPerSinBank = v.ctrl->m_BankedTurnEffect / (inertia * drag);
    return known_;
}

void Autopilot::sceneLoaded(Scene&) {
    known_ = Known{};
    widgets_ = Widgets{};
    yawLeftHeld_ = yawRightHeld_ = airBrakeHeld_ = false;
    lastLever_ = -1;
}

Autopilot::Widgets& Autopilot::widgets() {
    const bool all =
        widgets_.throttle && widgets_.brake && widgets_.yawLeft && widgets_.yawRight && widgets_.airBrake;
    // A widget not on the screen yet (the training run shows the throttle
    // lever with its lesson) is looked for again now and then, as eyes do.
    if (widgets_.looked && (all || --widgets_.retryIn > 0)) return widgets_;
    widgets_.looked = true;
    widgets_.retryIn = 30;
    auto get = [](const std::string& path) -> GameObject* { return GameObject::Find(path); };
    auto look = [&](auto*& slot, const std::string& path) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        if (!slot)
            if (GameObject* o = get(path)) slot = o->GetComponent<T>();
    };
    look(widgets_.throttle, cockpit_.throttle);
    look(widgets_.brake, cockpit_.brake);
    look(widgets_.yawLeft, cockpit_.yawLeft);
    look(widgets_.yawRight, cockpit_.yawRight);
    look(widgets_.airBrake, cockpit_.airBrake);
    return widgets_;
}

bool Autopilot::wheelsOnGround() const {
    View v;
    return look(v) && v.grounded;
}

bool Autopilot::stopped() const {
    View v;
    return look(v) && v.grounded && v.velocity.magnitude() < 0.3f;
}

float Autopilot::cruiseSpeed(const View& v) const {
    if (settings.cruiseSpeed > 0) return settings.cruiseSpeed;
    return 0.85f * know(v).topSpeed;
}

float Autopilot::turnRate(const View& v) const {
    // Taken at four fifths of the largest bank.
    return std::sin(settings.maxBank * 0.8f * Mathf::Deg2Rad) * know(v).turnPerSinBank;
}

float Autopilot::liftOffSpeed(const View& v) const {
    return know(v).liftOff;
}

float Autopilot::approachSpeed(const View& v) const {
    if (settings.approachSpeed > 0) return settings.approachSpeed;
    return 1.15f * liftOffSpeed(v);
}

float Autopilot::restHeight(const View& v) const {
    return know(v).rest;
}

// ---- Flying -------------------------------------------------------------------

void Autopilot::beginFrame() {
    View v;
    if (!look(v)) {
        last_ = View{};
        return;
    }
    // Acceleration along the nose, per physics step, smoothed.
    if (Time::fixedTime() > lastFixedTime_ + 1e-5f) {
        if (lastFixedTime_ > 0) {
            const float a = (v.speed - lastSpeed_) / (Time::fixedTime() - lastFixedTime_);
            accel_ += (a - accel_) * 0.2f;
        }
        lastFixedTime_ = Time::fixedTime();
        lastSpeed_ = v.speed;
    }
    Hands h;
    h.tiltOff = true;
    while (!orders_.empty()) {
        Order& o = orders_.front();
        if (!o.begun) {
            o.begun = true;
            o.from = v.position;
            climbIntegral_ = 0;
        }
        const std::size_t before = orders_.size();
        steer(o, v, h);
        if (orders_.size() == before) break;  // still working on it
    }
    if (orders_.empty() && phaseText_ != "idle") phaseText_ = "done";
    apply(h);
    last_ = v;
}

void Autopilot::steer(Order& o, const View& v, Hands& h) {
    auto finish = [this] {
        orders_.pop_front();
        ++done_;
        climbIntegral_ = 0;
    };
    h = Hands{};
    switch (o.kind) {
        case Kind::TakeOff: {
            phaseText_ = "take-off";
            h.lever = 1;
            h.brakeOn = false;
            h.touchBrake = true;  // a stop before left the brakes on
            if (v.grounded || v.position.y < o.from.y + 3) {
                // Let it gather speed and lift itself off, nose level.
                h.pitchUp = v.speed > approachSpeed(v) * 0.8f ? 6.0f : 0.0f;
                h.bank = 0;
            } else {
                holdClimb(std::min(settings.maxClimbRate, 0.2f * (o.point.y - v.position.y) + 2.0f), v, h);
                h.bank = 0;
            }
            if (v.position.y >= o.point.y - 5) finish();
            return;
        }
        case Kind::PullUp: {
            h.lever = 1;
            h.brakeOn = false;
            h.touchBrake = true;
            h.bank = 0;
            if (o.point.x <= 0 && v.speed >= o.value) o.point.x = Time::time();  // when the pull began
            if (o.point.x <= 0) {
                phaseText_ = "rolling";
                return;
            }
            phaseText_ = "pulling up";
            h.pitchUp = kFullAttitude;
            if (Time::time() - o.point.x >= o.point.y) finish();
            return;
        }
        case Kind::FlyTo: {
            phaseText_ = "to point";
            const Vector3 to = o.point;
            Vector3 d = flat(to - o.from);
            if (d.magnitude() < 1) d = flat(v.forward);
            const Vector3 dir = d.normalized();
            const float remaining = Vector3::Dot(flat(to - v.position), dir);
            if (remaining < 0 || (to - v.position).magnitude() < settings.passRadius * 0.5f) {
                finish();
                return;
            }
            float speed = o.value > 0 ? o.value : cruiseSpeed(v);
            // Slow down for a sharp turn onto a short next leg, so the
            // aeroplane is round and lined up before the next point.
            if (o.value <= 0 && orders_.size() > 1 && orders_[1].kind == Kind::FlyTo) {
                const Vector3 next = flat(orders_[1].point - to);
                const float turn = std::acos(Mathf::Clamp(Vector3::Dot(dir, next.normalized()), -1.0f, 1.0f));
                if (next.magnitude() > 1 && turn > 0.05f)
                    speed = Mathf::Clamp(0.25f * next.magnitude() * turnRate(v) / turn,
                                         approachSpeed(v) * 1.3f, speed);
            }
            flyLine(o.from, to, speed, v, h, settings.maxBank);
            guardStall(v, h);
            return;
        }
        case Kind::Land: {
            const Strip& s = o.strip;
            Vector3 u = flat(s.end - s.start);
            u = u.magnitude() > 1 ? u.normalized() : Vector3(0, 0, 1);
            const float glide = std::tan(settings.glideSlope * Mathf::Deg2Rad);
            const float rest = restHeight(v);
            const Vector3 touch = s.start + u * s.touchdown;
            const float finalLength = 5000;
            Vector3 fix = touch - u * finalLength;
            fix.y = s.top + rest + finalLength * glide;
            const Vector3 outer = fix - u * 2500.0f;
            const float height = v.position.y - rest - s.top;  // wheels above the surface
            switch (o.phase) {
                case LandPhase::Approach: {
                    phaseText_ = "approach";
                    if (!o.planned) {
                        o.planned = true;
                        // Already lined up short of the runway: straight onto the final.
                        const float toTouch = Vector3::Dot(flat(touch - v.position), u);
                        const float cross = Vector3::Dot(flat(v.position - touch), rightOf(u));
                        const float off = std::fabs(wrap180(headingOf(u) - v.heading));
                        if (toTouch > 900 && toTouch < finalLength + 500 &&
                            std::fabs(cross) < 0.15f * toTouch && off < 30) {
                            o.phase = LandPhase::Final;
                            return;
                        }
                        // Otherwise join the extended centre line well out (through
                        // the outer point unless already beyond it), then the fix.
                        o.from = v.position;
                        o.point = Vector3::Dot(flat(v.position - fix), u) < -2000 ? fix : outer;
                    }
                    const Vector3 leg = flat(o.point - o.from);
                    const float remaining =
                        Vector3::Dot(flat(o.point - v.position), leg.magnitude() > 1 ? leg.normalized() : u);
                    if (remaining < 0) {
                        if ((o.point - fix).magnitude() < 1) {
                            o.phase = LandPhase::Final;
                            return;
                        }
                        o.from = o.point;
                        o.point = fix;
                    }
                    flyLine(o.from, o.point, std::max(approachSpeed(v) * 1.4f, cruiseSpeed(v) * 0.8f), v, h,
                            settings.maxBank);
                    guardStall(v, h);
                    return;
                }
                case LandPhase::Final: {
                    phaseText_ = "final";
                    const float toTouch = Vector3::Dot(flat(touch - v.position), u);
                    const float cross = Vector3::Dot(flat(v.position - touch), rightOf(u));
                    const float pathHeight = s.top + rest + std::max(0.0f, toTouch) * glide;
                    const float speed = approachSpeed(v);
                    // Slow down towards the approach speed over the last few kilometres.
                    const float wanted = toTouch > 3000 ? std::max(speed * 1.3f, speed + 15) : speed;
                    holdSpeed(wanted, v, h);
                    holdClimb(-v.speed * glide + 0.25f * (pathHeight - v.position.y), v, h);
                    holdHeading(headingOf(u) - Mathf::Clamp(cross * 0.15f, -25.0f, 25.0f), v, h, 25);
                    if (height < 6) o.phase = LandPhase::Flare;
                    return;
                }
                case LandPhase::Flare: {
                    phaseText_ = "flare";
                    const float cross = Vector3::Dot(flat(v.position - touch), rightOf(u));
                    h.lever = 0;
                    h.airBrake = v.speed > liftOffSpeed(v) * 0.9f;
                    holdClimb(-1.2f, v, h);
                    holdHeading(headingOf(u) - Mathf::Clamp(cross * 0.15f, -10.0f, 10.0f), v, h, 10);
                    if (v.grounded) o.phase = LandPhase::Rollout;
                    return;
                }
                case LandPhase::Rollout: {
                    phaseText_ = "roll-out";
                    const float cross = Vector3::Dot(flat(v.position - touch), rightOf(u));
                    h.lever = 0;
                    h.pitchUp = 0;
                    h.brakeOn = true;
                    h.touchBrake = true;
                    holdHeading(headingOf(u) - Mathf::Clamp(cross * 0.3f, -10.0f, 10.0f), v, h, 0);
                    if (stopped()) finish();
                    return;
                }
            }
            return;
        }
        case Kind::Dive:
            phaseText_ = "dive";
            h.lever = 1;
            h.bank = 0;
            h.pitchUp = -Mathf::Clamp(o.value, 0.0f, kFullAttitude);
            if (v.grounded) finish();
            return;
        case Kind::Stop:
            phaseText_ = "stop";
            h.lever = 0;
            h.brakeOn = true;
            h.touchBrake = true;
            if (stopped()) finish();
            return;
        case Kind::Release:
            phaseText_ = "hands off";
            h.tiltOff = true;
            finish();
            return;
    }
}

void Autopilot::flyLine(Vector3 from, Vector3 to, float speed, const View& v, Hands& h, float maxBank) {
    Vector3 d = flat(to - from);
    if (d.magnitude() < 1) d = flat(to - v.position);
    const Vector3 dir = d.normalized();
    // Aim at a point on the line a little ahead, or at the end of the line
    // once that is nearer: the aeroplane closes on the line and arrives on it.
    const float along = Vector3::Dot(flat(v.position - from), dir);
    const float remaining = Vector3::Dot(flat(to - v.position), dir);
    const float lookAhead = std::max(250.0f, v.speed * 4.0f);
    const Vector3 aim = remaining > lookAhead ? flat(from) + dir * (along + lookAhead) : flat(to);
    const Vector3 toAim = aim - flat(v.position);
    const float heading = toAim.magnitude() > 1 ? headingOf(toAim) : headingOf(dir);
    holdHeading(heading, v, h, maxBank);
    holdClimb(Mathf::Clamp(0.4f * (to.y - v.position.y), -settings.maxClimbRate, settings.maxClimbRate), v,
              h);
    holdSpeed(speed, v, h);
}

void Autopilot::holdHeading(float heading, const View& v, Hands& h, float maxBank) {
    const float err = wrap180(heading - v.heading);
    h.bank = Mathf::Clamp(err * 1.5f, -maxBank, maxBank);
    // Low and slow the tilt cannot bank the aeroplane: the yaw buttons steer.
    const bool rollOpen = v.altitude > 170 || v.speed >= 100;
    if (!rollOpen || maxBank <= 0) h.yaw = err > 0.4f ? 1 : (err < -0.4f ? -1 : 0);
}

void Autopilot::guardStall(const View& v, Hands& h) {
    // Too slow to fly (a continued run starts at rest in the air): nose down,
    // wings level, full power until there is flying speed again.
    const float liftOff = liftOffSpeed(v);
    if (v.grounded || v.speed > liftOff * 1.25f)
        stalled_ = false;
    else if (v.speed < liftOff * 0.95f)
        stalled_ = true;
    if (!stalled_) return;
    phaseText_ = "stall recovery";
    h.bank = 0;
    h.pitchUp = -30;
    h.lever = 1;
    h.airBrake = false;
    h.yaw = 0;
    climbIntegral_ = 0;
}

void Autopilot::holdClimb(float climbRate, const View& v, Hands& h) {
    const float speed = std::max(10.0f, v.speed);
    const float feed = std::asin(Mathf::Clamp(climbRate / speed, -0.9f, 0.9f)) * Mathf::Rad2Deg;
    const float err = climbRate - v.climb;
    climbIntegral_ = Mathf::Clamp(climbIntegral_ + err * Time::deltaTime(), -20.0f, 20.0f);
    h.pitchUp = Mathf::Clamp(feed + 1.2f * err + 0.3f * climbIntegral_, -25.0f, 25.0f);
}

void Autopilot::holdSpeed(float speed, const View& v, Hands& h) {
    // The lever sets how fast the throttle moves (0.1 holds it), so the speed
    // error drives the throttle like an integral; the acceleration damps it.
    const float err = speed - v.speed;
    h.lever = Mathf::Clamp(0.1f + 0.05f * err - 0.15f * accel_, 0.0f, 1.0f);
    h.airBrake = err < -10;
    if (h.airBrake) h.lever = 0;
}

// ---- Hands on the controls ---------------------------------------------------

bool Autopilot::brakeIsOn() const {
    // The wheels may still be held by a stop the button did not make (a
    // mid-station): a player feels it and taps the button until they let go.
    return (BreakLogic::myScript && BreakLogic::myScript->Is_Breaks) || WheelBreakNew::Is_BreakPressing;
}

void Autopilot::holdButton(Selectable* button, bool down, bool& held) {
    if (down == held) return;
    if (!button) {
        held = false;
        return;
    }
    if (down) {
        held = button->Hold();
    } else {
        if (button->isPressed()) button->Release(false);
        held = false;
    }
}

void Autopilot::apply(const Hands& h) {
    Vector3 g(0, -1, 0);
    if (!h.tiltOff) {
        const float roll = Mathf::Clamp(h.bank / kFullAttitude, -1.0f, 1.0f) * kFullTilt * Mathf::Deg2Rad;
        const float pitch =
            Mathf::Clamp(-h.pitchUp / kFullAttitude, -1.0f, 1.0f) * kFullTilt * Mathf::Deg2Rad;
        g = Vector3(std::tan(roll), -1, std::tan(pitch)).normalized();
    }
    InputFeed::setAcceleration(g);

    Widgets& w = widgets();
    if (h.touchBrake && h.brakeOn != brakeIsOn() && w.brake) w.brake->Press();
    // A finger moves the lever in small steps, not by every hair's breadth.
    if (h.lever >= 0 && !brakeIsOn() && w.throttle && std::fabs(h.lever - lastLever_) > 0.01f &&
        w.throttle->Drag(h.lever))
        lastLever_ = h.lever;
    if (brakeIsOn()) lastLever_ = 0;
    // Both yaw buttons write one axis and a release centres it: let go first, then press.
    if (h.yaw >= 0) holdButton(w.yawLeft, false, yawLeftHeld_);
    if (h.yaw <= 0) holdButton(w.yawRight, false, yawRightHeld_);
    if (h.yaw < 0) holdButton(w.yawLeft, true, yawLeftHeld_);
    if (h.yaw > 0) holdButton(w.yawRight, true, yawRightHeld_);
    holdButton(w.airBrake, h.airBrake, airBrakeHeld_);
}

std::string Autopilot::trace() const {
    char line[256];
    const View& v = last_;
    std::snprintf(
        line, sizeof line,
        "t %7.2f  x %8.1f y %7.1f z %8.1f  fs %6.1f vy %6.1f alt %6.1f thr %4.2f  bank %6.1f pitch %6.1f "
        "hdg %6.1f lever %4.2f Y %5.2f %s %s",
        Time::time(), v.position.x, v.position.y, v.position.z, v.speed, v.climb, v.altitude, v.throttle,
        v.bank, v.pitchUp, v.heading, lastLever_, v.ctrl ? v.ctrl->YawInput : 0.0f, v.grounded ? "G" : "-",
        phaseText_.c_str());
    return line;
}

}  // namespace sky::e2e
