#pragma once
// A test pilot for the wing-element aircraft. It works the controls a
// player of such an aircraft has: the screen panel (hold START, the
// throttle slider, GEAR, BRAKE) and the two flight axes the control
// surfaces, yoke and nose wheel read ("Horizontal": roll and rudder, right
// positive; "Vertical": pitch, forward lowers the nose). It looks at the
// aircraft as a pilot does, through its attitude and its instruments.
//
//   pilot.startEngine().takeOff(120).flyTo({0, 150, 3000}).land(strip);
//
// Units: metres, m/s, degrees.
#include <deque>
#include <string>

#include "Autopilot.h"
#include "engine/scene/Engine.h"
#include "shared/Vector3.h"

namespace sky {
class Aircraft;
class Button;
class Rigidbody;
class Selectable;
class Slider;
namespace flight {
class Engine;
}
}  // namespace sky

namespace sky::e2e {

class WingPilot : public EngineSystem {
public:
    struct Settings {
        float cruiseSpeed = 62;    // m/s
        float rotateSpeed = 29;    // m/s, nose up on the take-off run
        float approachSpeed = 34;  // m/s
        float maxBank = 30;        // degrees
        float maxClimb = 4;        // m/s
        float glideSlope = 4;      // degrees
        float passRadius = 30;
    };
    Settings settings;

    // ---- Orders, run one after the other -------------------------------
    // Holds START until the engine runs, then lets go.
    WingPilot& startEngine();
    // Full throttle down the runway, lift off, gear up once clear, climb to `height`.
    WingPilot& takeOff(float height);
    // Through `point` along the line from where the leg begins. speed 0: cruise.
    WingPilot& flyTo(Vector3 point, float speed = 0);
    // A tap on the GEAR button.
    WingPilot& gear();
    // Approach, touch down on `strip`, idle, brake to a stop.
    WingPilot& land(const Strip& strip);
    // Hold wings level and `speed` (m/s) with the throttle at `throttle`
    // (< 0: the pilot keeps height), for `seconds`.
    WingPilot& hold(float speed, float throttle, float seconds);
    void clear();

    bool idle() const { return orders_.empty(); }
    int ordersDone() const { return done_; }
    std::string trace() const;
    bool stopped() const;

    // What the pilot reads, refreshed each frame.
    struct View {
        bool ok = false;
        Vector3 position, velocity, forward;
        float speed = 0, bank = 0, pitch = 0, heading = 0, climb = 0, rollRate = 0, pitchRate = 0, agl = 0;
        bool grounded = false;
    };
    const View& view() const { return v_; }

    const char* name() const override { return "wing pilot"; }
    int order() const override { return -89; }
    void beginFrame() override;
    void sceneLoaded(Scene& scene) override;

private:
    enum class Kind { Start, TakeOff, FlyTo, Gear, Land, Hold };
    struct Order {
        Kind kind = Kind::Hold;
        Vector3 point;
        float value = 0, value2 = 0;
        Strip strip;
        bool begun = false;
        Vector3 from;
        int phase = 0;
        float clock = 0;
    };
    static Order make(Kind kind);
    bool look();
    bool steer(Order& o);  // true when the order is done
    void holdBankAndClimb(float bank, float climb);
    void holdHeadingAndHeight(float heading, float height, float maxBank);
    void holdSpeed(float speed);
    void apply();
    bool findWidgets();

    std::deque<Order> orders_;
    int done_ = 0;
    View v_;
    // This frame's hands.
    float roll_ = 0, pitch_ = 0, throttle_ = -1;
    float pitchTrim_ = 0;
    bool startHeld_ = false;
    Slider* throttleSlider_ = nullptr;
    Selectable* startButton_ = nullptr;
    Button* gearButton_ = nullptr;
    Button* brakeButton_ = nullptr;
    float lastThrottle_ = -2;
    std::string phase_ = "idle";
};

}  // namespace sky::e2e
