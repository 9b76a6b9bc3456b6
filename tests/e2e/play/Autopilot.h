#pragma once
// A test pilot for the gameplay scene. It looks at the player's aeroplane
// (position, rotation, velocity, the controller's ForwardSpeed, Altitude and
// Throttle) and works the same controls a player's hands do:
//
//   roll and pitch  the device tilt, fed as accelerometer readings, which the
//                   scene's tilt sources turn into "Mouse X" / "Mouse Y"
//                   (so the tilt gates apply: silent before the control
//                   point, roll silent while low and slow)
//   throttle        the throttle lever, dragged like a finger does
//   yaw             the two yaw buttons, held and let go
//   air brakes      the air-brake button, held
//   wheel brakes    a tap on the brake button
//
// It is an engine system that acts at the start of every frame, before the
// input and the screen widgets are read. Orders run one after the other:
//
//   pilot.takeOff(120).flyTo({800, 150, 3000}).flyTo(...).land(runway);
//
// Units: metres, m/s, degrees.
#include <deque>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "shared/Vector3.h"

namespace sky {
class AeroplaneController;
class Button;
class GameObject;
class Rigidbody;
class Scrollbar;
class Selectable;
class WheelCollider;
}  // namespace sky

namespace sky::e2e {

// A landing strip as the pilot needs it: where to touch down, which way it
// runs, and the height of its surface.
struct Strip {
    Vector3 start;  // centre of the near end
    Vector3 end;    // centre of the far end
    float top = 0;  // surface height
    float width = 60;
    float touchdown = 250;  // metres past the near end to aim for

    // The box collider of `surface` read as a strip along its object's
    // forward axis, landed on from its back end (local -z), or from its
    // front end when `reversed`.
    static Strip fromObject(const GameObject* surface, bool reversed = false, float touchdown = 250);
};

class Autopilot : public EngineSystem {
public:
    // Where the cockpit widgets are, as scene paths.
    struct Cockpit {
        std::string throttle = "Canvas/Cockpit/ThrottleLever";
        std::string brake = "Canvas/Cockpit/BrakeButton";
        std::string yawLeft = "Canvas/Cockpit/YawLeft";
        std::string yawRight = "Canvas/Cockpit/YawRight";
        std::string airBrake = "Canvas/Cockpit/AirBrakeButton";
    };

    struct Settings {
        float cruiseSpeed = 0;    // 0: from the aeroplane (0.85 of its level top speed)
        float approachSpeed = 0;  // 0: from the aeroplane (1.15 times its lift-off speed)
        float maxBank = 60;       // degrees
        float maxClimbRate = 14;  // m/s
        float glideSlope = 3.5f;  // degrees
        float passRadius = 25;    // a point counts as reached within this
    };

    Autopilot() = default;
    explicit Autopilot(Cockpit cockpit) : cockpit_(std::move(cockpit)) {}

    // ---- Orders -------------------------------------------------------
    // Full throttle down the runway; after lift-off, climb straight ahead
    // to `height` (world y).
    Autopilot& takeOff(float height);
    // Fly through `point` along the line from the previous point (or the
    // aeroplane's position when the leg begins). speed 0: cruise.
    Autopilot& flyTo(Vector3 point, float speed = 0);
    // Approach, touch down on `strip` and brake to a stop.
    Autopilot& land(const Strip& strip);
    // A beginner's take-off: full throttle down the runway, wings and nose
    // level, and once the forward speed reaches `speed`, the device tilted
    // fully back (full nose-up) for `seconds`, whatever happens.
    Autopilot& pullUp(float speed, float seconds = 6);
    // Nose `angle` degrees down, full throttle, wings level: into the ground.
    Autopilot& dive(float angle = 80);
    // Throttle to idle, brake button pressed if not already on.
    Autopilot& stop();
    // Hands off the tilt (device upright), lever where it is; ends at once.
    Autopilot& release();
    // Drops every order, lets go of every held control and holds the device upright.
    void clear();

    // ---- What it is doing --------------------------------------------
    bool idle() const { return orders_.empty(); }
    std::string doing() const;
    int ordersDone() const { return done_; }
    // A line a tuning run can print: time, position, speeds, attitude, phase.
    std::string trace() const;
    Settings settings;

    // The aeroplane flown: the level's copy (LevelManager::MyPlayer).
    GameObject* plane() const;
    // True once the aeroplane stands still with its wheels on the ground.
    bool stopped() const;
    bool wheelsOnGround() const;

    // EngineSystem
    const char* name() const override { return "autopilot"; }
    int order() const override { return -90; }  // after a script, before input and widgets
    void beginFrame() override;
    void sceneLoaded(Scene& scene) override;

private:
    enum class Kind { TakeOff, PullUp, FlyTo, Land, Dive, Stop, Release };
    enum class LandPhase { Approach, Final, Flare, Rollout };
    struct Order {
        Kind kind = Kind::Release;
        Vector3 point;
        float value = 0;
        Strip strip;
        bool begun = false;
        Vector3 from;  // where the leg began
        LandPhase phase = LandPhase::Approach;
        bool planned = false;
    };

    struct View {
        GameObject* go = nullptr;
        AeroplaneController* ctrl = nullptr;
        Rigidbody* body = nullptr;
        Vector3 position, velocity, forward;
        float speed = 0;     // ForwardSpeed
        float altitude = 0;  // Altitude
        float throttle = 0;  // Throttle
        float bank = 0;      // degrees, right wing down positive
        float pitchUp = 0;   // degrees, nose up positive
        float heading = 0;   // degrees, 0 north (+z), 90 east (+x)
        float climb = 0;     // vertical speed
        bool grounded = false;
    };

    // Controls for this frame.
    struct Hands {
        float bank = 0;        // wanted bank, degrees
        float pitchUp = 0;     // wanted pitch, degrees nose up
        bool tiltOff = false;  // device upright (what the game reads as "hands off")
        float lever = -1;      // throttle lever 0..1; < 0 leaves it alone
        int yaw = 0;           // -1 left button, +1 right button
        bool airBrake = false;
        bool brakeOn = false;  // wanted state of the brake toggle
        bool touchBrake = false;
    };

    static Order make(Kind kind, Vector3 point = Vector3(), float value = 0);
    bool look(View& v) const;
    void steer(Order& o, const View& v, Hands& h);
    void flyLine(Vector3 from, Vector3 to, float speed, const View& v, Hands& h, float maxBank);
    void holdHeading(float heading, const View& v, Hands& h, float maxBank);
    void holdClimb(float climbRate, const View& v, Hands& h);
    void guardStall(const View& v, Hands& h);
    void holdSpeed(float speed, const View& v, Hands& h);
    void apply(const Hands& h);
    // What the aeroplane's settings say about how it flies, worked out once per aeroplane.
    struct Known {
        GameObject* go = nullptr;
        std::vector<WheelCollider*> wheels;
        float rest = 1.4f;  // origin above the ground with the wheels resting
        float topSpeed = 150;
        float liftOff = 40;
        float turnPerSinBank = 0.2f;  // radians per second per unit of sin(bank)
    };
    const Known& know(const View& v) const;
    // The cockpit's widgets, found once per scene.
    struct Widgets {
        bool looked = false;
        int retryIn = 0;  // frames until the widgets not found are looked for again
        Scrollbar* throttle = nullptr;
        Button* brake = nullptr;
        Selectable* yawLeft = nullptr;
        Selectable* yawRight = nullptr;
        Selectable* airBrake = nullptr;
    };
    Widgets& widgets();
    void holdButton(Selectable* button, bool down, bool& held);
    bool brakeIsOn() const;
    float cruiseSpeed(const View& v) const;
    float approachSpeed(const View& v) const;
    float liftOffSpeed(const View& v) const;
    float turnRate(const View& v) const;  // radians per second
    float restHeight(const View& v) const;

    Cockpit cockpit_;
    mutable Known known_;
    Widgets widgets_;
    std::deque<Order> orders_;
    int done_ = 0;
    View last_;
    bool yawLeftHeld_ = false, yawRightHeld_ = false, airBrakeHeld_ = false;
    float lastLever_ = -1;
    float climbIntegral_ = 0;
    float lastSpeed_ = 0;
    float lastFixedTime_ = 0;
    float accel_ = 0;
    bool stalled_ = false;
    std::string phaseText_ = "idle";
};

}  // namespace sky::e2e
