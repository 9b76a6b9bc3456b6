// Flies the arcade aeroplanes of content/aircraft/arcade.json headless, by
// the virtual inputs a player's touches write, and checks that each one is
// forgiving but not foolproof: it lifts off well within a 1500 m runway at
// full throttle, climbs and gathers speed, banks and turns under roll input,
// levels its wings when the input is released, and can still stall and crash.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "FlightFixture.h"
#include "engine/physics/Collision.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneLoader.h"
#include "flight/AeroplaneUserControl4Axis.h"
#include "shared/Mathf.h"

namespace sky::test {

// Remembers the forward speed at every contact of the aeroplane's own body.
class ContactProbe : public Component {
public:
    int contacts = 0;
    float fastestContact = 0;
    void OnCollisionEnter(const Collision&) override {
        ++contacts;
        if (auto* c = GetComponent<AeroplaneController>())
            fastestContact = Mathf::Max(fastestContact, c->ForwardSpeed);
    }
    static void Describe(TypeInfo<ContactProbe>&) {}
};
SKY_COMPONENT(ContactProbe)

namespace {

using Input = CrossPlatformInputManager;

constexpr float kRunway = 1500;  // metres

Json loadAircraftFile() {
    std::ifstream in(std::string(SKY_SOURCE_DIR) + "/content/aircraft/arcade.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, false);
}

struct Sample {
    float t = 0;
    Vector3 position;
    float forwardSpeed = 0, altitude = 0, rollDeg = 0, pitchDeg = 0, headingDeg = 0;
    int groundedWheels = 0;
};

class FlightTuningTest : public FlightFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        Json file = loadAircraftFile();
        ASSERT_FALSE(file.is_discarded()) << "content/aircraft/arcade.json is not valid JSON";
        for (const Json& a : file["aircraft"])
            if (a.value("name", "") == GetParam()) aircraft_ = a;
        ASSERT_TRUE(aircraft_.is_object()) << "no aircraft named " << GetParam();
    }

    // Height of the aeroplane's origin over flat ground with its wheels resting
    // at their target compression.
    float restHeight() const {
        float h = 0;
        for (const Json& child : aircraft_["children"]) {
            for (const Json& c : child.value("components", Json::array())) {
                if (c.value("type", "") != "WheelCollider") continue;
                Json mount = child.value("position", Json::array({0, 0, 0}));
                Json centre = c.value("center", Json::array({0, 0, 0}));
                float drop = -(mount[1].get<float>() + centre[1].get<float>()) + c.value("radius", 0.5f) +
                             c.value("suspensionDistance", 0.3f) * (1 - c.value("targetPosition", 0.5f));
                h = Mathf::Max(h, drop);
            }
        }
        return h;
    }

    // Flat ground everywhere the flights go, and the aeroplane resting at the
    // start of the runway, or in the air (`height` metres up, moving at
    // `speed` with `throttle` set).
    void loadStand(float height = 0, float speed = 0, float throttle = 0) {
        const std::string name = GetParam();
        Json doc = {{"objects", Json::array({aircraft_})}};
        SceneManager::get().registerBuilder("FlightRange", [doc, name](Scene& s, std::string& error) {
            addGround(s);
            s.findByPath("Ground")->GetComponent<BoxCollider>()->setSize({40000, 2, 40000});
            if (!SceneLoader::build(doc, "arcade.json", s, error)) return false;
            GameObject* plane = s.findByPath(name);
            plane->AddComponent<ContactProbe>();
            return true;
        });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("FlightRange", error)) << error;
        plane_ = find(name.c_str());
        ground_ = restHeight();
        plane_->transform()->setPosition({0, ground_ + height, 0});
        steps(1);  // starts everything
        if (speed > 0) plane_->GetComponent<Rigidbody>()->setVelocity(plane_->transform()->forward() * speed);
        ctrl()->Throttle = throttle;
        t_ = 0;
    }

    AeroplaneController* ctrl() const { return plane_->GetComponent<AeroplaneController>(); }
    ContactProbe* probe() const { return plane_->GetComponent<ContactProbe>(); }

    Sample sample() const {
        Sample s;
        s.t = t_;
        s.position = plane_->transform()->position();
        s.forwardSpeed = ctrl()->ForwardSpeed;
        s.altitude = s.position.y - ground_;
        s.rollDeg = ctrl()->RollAngle * Mathf::Rad2Deg;
        s.pitchDeg = ctrl()->PitchAngle * Mathf::Rad2Deg;
        Vector3 f = plane_->transform()->forward();
        s.headingDeg = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
        for (WheelCollider* w : plane_->GetComponentsInChildren<WheelCollider>())
            s.groundedWheels += w->isGrounded();
        return s;
    }

    // Flies for `seconds`, calling `each` after every physics step.
    template <class F>
    void fly(float seconds, F each) {
        int n = static_cast<int>(seconds / Time::fixedDeltaTime() + 0.5f);
        for (int i = 0; i < n; ++i) {
            steps(1);
            t_ += Time::fixedDeltaTime();
            Sample s = sample();
            if (std::getenv("SKY_FLIGHT_LOG") && i % 50 == 49) log(s);
            each(s);
        }
    }
    void fly(float seconds) {
        fly(seconds, [](const Sample&) {});
    }
    // Summaries and a trace once a second, with SKY_FLIGHT_LOG set (for tuning).
    template <class... A>
    static void report(const char* format, A... args) {
        if (std::getenv("SKY_FLIGHT_LOG")) std::printf(format, args...);
    }
    static void log(const Sample& s) {
        std::printf(
            "t %5.1f  z %7.1f x %7.1f  h %6.1f  fs %5.1f  roll %6.1f pitch %6.1f hdg %6.1f  wheels %d\n", s.t,
            s.position.z, s.position.x, s.altitude, s.forwardSpeed, s.rollDeg, s.pitchDeg, s.headingDeg,
            s.groundedWheels);
    }

    Json aircraft_;
    GameObject* plane_ = nullptr;
    float t_ = 0;
    float ground_ = 0;  // the origin's height when resting on the ground
};

// Distance along the runway at which the aeroplane left the ground for good
// (no wheel touching for a whole second), or -1.
struct LiftOff {
    float distance = -1, speed = 0;
    float airborneSince = -1, candidateDistance = 0, candidateSpeed = 0;
    void see(const Sample& s) {
        if (distance >= 0) return;
        if (s.groundedWheels > 0) {
            airborneSince = -1;
            return;
        }
        if (airborneSince < 0) {
            airborneSince = s.t;
            candidateDistance = s.position.z;
            candidateSpeed = s.forwardSpeed;
        } else if (s.t - airborneSince >= 1.0f) {
            distance = candidateDistance;
            speed = candidateSpeed;
        }
    }
};

TEST_P(FlightTuningTest, FullThrottleLiftsOffClimbsAndGathersSpeed) {
    loadStand();
    Input::SetAxis("Vertical", 1.8f);  // throttle lever pushed to the top
    LiftOff liftOff;
    float highest = 0, fastest = 0;
    fly(60, [&](const Sample& s) {
        liftOff.see(s);
        highest = Mathf::Max(highest, s.altitude);
        fastest = Mathf::Max(fastest, s.forwardSpeed);
    });
    report(
        "%s: lift-off after %.0f m at %.1f m/s; after 60 s: %.0f m up, %.1f m/s (highest %.0f m, fastest "
        "%.1f m/s)\n",
        GetParam().c_str(), liftOff.distance, liftOff.speed, sample().altitude, sample().forwardSpeed,
        highest, fastest);
    EXPECT_GT(liftOff.distance, 0.0f) << "never left the ground";
    EXPECT_LT(liftOff.distance, 0.7f * kRunway);
    EXPECT_GT(sample().altitude, 100.0f);
    EXPECT_GT(sample().forwardSpeed, 80.0f);
    EXPECT_EQ(probe()->contacts, 0) << "the body touched something on the way";
}

// Heading change from a to b in degrees, the short way round.
float turned(float a, float b) {
    float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
    return d;
}

TEST_P(FlightTuningTest, RollInputBanksAndTurnsAndReleasedWingsLevel) {
    loadStand(400, 80, 0.8f);
    fly(3);
    const Sample before = sample();
    Input::SetAxis("Mouse X", 0.5f);  // tilt right: 40 degrees of bank wanted
    float deepest = 0, lowest = before.altitude;
    float headingDone = 0;
    float previous = before.headingDeg;
    fly(12, [&](const Sample& s) {
        deepest = Mathf::Max(deepest, s.rollDeg);
        lowest = Mathf::Min(lowest, s.altitude);
        headingDone += turned(previous, s.headingDeg);
        previous = s.headingDeg;
    });
    const Sample banked = sample();
    Input::SetAxis("Mouse X", 0);  // device held level again
    fly(6, [&](const Sample& s) { lowest = Mathf::Min(lowest, s.altitude); });
    const Sample released = sample();
    fly(4);
    const Sample later = sample();
    report(
        "%s: bank %.1f (deepest %.1f), turned %.0f deg in 12 s, lost %.0f m; released: bank %.1f, "
        "then turned %.1f deg in 4 s; speed %.1f\n",
        GetParam().c_str(), banked.rollDeg, deepest, headingDone, before.altitude - lowest, released.rollDeg,
        turned(released.headingDeg, later.headingDeg), later.forwardSpeed);
    EXPECT_NEAR(banked.rollDeg, 40, 8);
    EXPECT_LT(deepest, 55) << "overshoots the bank it was asked for";
    EXPECT_GT(headingDone, 90) << "turns too slowly";
    EXPECT_LT(before.altitude - lowest, 100) << "sinks too much in a moderate turn";
    EXPECT_LT(std::fabs(released.rollDeg), 3) << "wings not level 6 s after release";
    EXPECT_LT(std::fabs(turned(released.headingDeg, later.headingDeg)), 4)
        << "still turning with wings level";
}

TEST_P(FlightTuningTest, AModerateClimbAtFullPowerKeepsFlying) {
    loadStand(300, 80, 1);
    Input::SetAxis("Vertical", 1.8f);
    Input::SetAxis("Mouse Y", -0.25f);  // tilted back a little: 20 degrees nose up
    float slowest = 1000;
    fly(30, [&](const Sample& s) { slowest = Mathf::Min(slowest, s.forwardSpeed); });
    report("%s: 20 degree climb: slowest %.1f m/s, climbed %.0f m, pitch %.1f\n", GetParam().c_str(), slowest,
           sample().altitude - 300, sample().pitchDeg);
    EXPECT_GT(slowest, 50.0f);
    EXPECT_GT(sample().altitude, 300 + 200.0f);
}

TEST_P(FlightTuningTest, HauledBackWithoutPowerItStallsAndSinks) {
    loadStand(600, 80, 0.8f);
    Input::SetAxis("Vertical", -0.2f);  // lever at the bottom: power winds down
    Input::SetAxis("Mouse Y", -1);      // tilted fully back: nose up as far as it goes
    float peak = 0, slowest = 1000;
    fly(40, [&](const Sample& s) {
        peak = Mathf::Max(peak, s.altitude);
        slowest = Mathf::Min(slowest, s.forwardSpeed);
    });
    report("%s: stall: peak %.0f m, slowest %.1f m/s, now %.0f m and %.1f m/s\n", GetParam().c_str(), peak,
           slowest, sample().altitude, sample().forwardSpeed);
    EXPECT_LT(slowest, 25.0f) << "never ran out of speed";
    EXPECT_LT(sample().altitude, peak - 150) << "kept its height with no speed";
}

TEST_P(FlightTuningTest, PushedIntoTheGroundItHitsHardEnoughToCrash) {
    loadStand(150, 80, 0.8f);
    Input::SetAxis("Mouse Y", 1);  // tilted fully forward: dive
    fly(20);
    report("%s: dive: %d contacts, fastest at %.1f m/s\n", GetParam().c_str(), probe()->contacts,
           probe()->fastestContact);
    EXPECT_GT(probe()->fastestContact, 15.0f) << "a dive into the ground should count as a crash";
}

// The same inputs fly the same flight, to the bit: a change here means the
// simulation changed (or picked up something that is not deterministic).
TEST_P(FlightTuningTest, TheSameInputsFlyTheSameFlight) {
    auto flight = [&] {
        Input::Clear();
        loadStand();
        Input::SetAxis("Vertical", 1.8f);
        fly(15);
        Input::SetAxis("Mouse X", 0.3f);
        Input::SetAxis("Mouse Y", -0.1f);
        fly(10);
        const Transform* t = plane_->transform();
        return std::pair(t->position(), t->rotation());
    };
    auto [p1, q1] = flight();
    auto [p2, q2] = flight();
    EXPECT_EQ(std::memcmp(&p1, &p2, sizeof p1), 0)
        << p1.x << " " << p1.y << " " << p1.z << " vs " << p2.x << " " << p2.y << " " << p2.z;
    EXPECT_EQ(std::memcmp(&q1, &q2, sizeof q1), 0);
}

INSTANTIATE_TEST_SUITE_P(Arcade, FlightTuningTest, ::testing::Values("Trainer", "Jet"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace sky::test
