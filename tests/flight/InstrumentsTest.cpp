// Cockpit read-outs and what presents them: texts, needle gauges, the
// artificial horizon, the stall horn, wheel and wind sounds, the levers.
#include <cmath>

#include "FlightFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Text.h"
#include "flight/Aircraft.h"
#include "flight/AttitudeIndicator.h"
#include "flight/NeedleInstrument.h"
#include "flight/RudderPedal.h"
#include "flight/StallWarner.h"
#include "flight/ThrottleStick.h"
#include "flight/WheelAudio.h"
#include "flight/WindAudio.h"
#include "flight/Wing.h"
#include "flight/Yoke.h"

namespace sky::test {
namespace {

// One second of silence, since 8000 mono samples are played at 8000 per second. The tests only ask
// whether a source is sounding, so the content does not matter.
AudioClipPtr loopClip(const char* name) {
    return AudioClip::fromSamples(name, std::vector<float>(8000, 0.0f), 1, 8000);
}

// Tests either call build() for the gauge cockpit or load a smaller scene of their own. Only
// build() sets `aircraft`; the others leave it null and go through find() or Aircraft::myScript.
class InstrumentsTest : public FlightFixture {
protected:
    Aircraft* aircraft = nullptr;

    // A weightless aircraft with a gauge of each kind and the three texts.
    void build() {
        load([&](Scene& s) {
            // The texts sit at the top level of the scene, outside the plane, and no pointer to
            // them is handed to the aircraft. The read-out test finds them again by these names,
            // so the names must match.
            for (const char* name : {"GUIAirspeed", "GUIAltitude", "GUIRateOfClimb"})
                s.createObject(name)->AddComponent<Text>();
            GameObject* root = s.createObject("Plane");
            auto* rb = root->AddComponent<Rigidbody>();
            rb->setUseGravity(false);
            aircraft = root->AddComponent<Aircraft>();
            GameObject* panel = s.createObject("Panel", root->transform());
            // Leaves the needle's angle limits at their defaults, a sweep from 0 to 360 degrees:
            // on a 0 to 10 scale, 2.345 lands at 84.42.
            auto gauge = [&](const char* name, NeedleInstrument::InstrumentSource src, float min, float max) {
                auto* n = s.createObject(name, panel->transform())->AddComponent<NeedleInstrument>();
                n->Source = src;
                n->MinValue = min;
                n->MaxValue = max;
                return n;
            };
            using Src = NeedleInstrument::InstrumentSource;
            gauge("Thousands", Src::AltitudeThousandsFeet, 0, 10);
            gauge("Hundreds", Src::AltitudeHundredsFeet, 0, 10);
            // Value and angle limits are the same here, so the needle turns one degree per degree
            // of bank and -10 gives -10.
            NeedleInstrument* bank = gauge("Bank", Src::Bank, -180, 180);
            bank->MinAngleDegrees = -180;
            bank->MaxAngleDegrees = 180;
            gauge("Climb", Src::RateOfClimbFPM, -2000, 2000);
            s.createObject("Horizon", panel->transform())->AddComponent<AttitudeIndicator>();
        });
    }
    // Reads the value afresh from the aircraft's pose, without a frame in between. This is what
    // lets the bank check follow straight after setRotation.
    static float needle(const char* name) {
        return find((std::string("Plane/Panel/") + name).c_str())
            ->GetComponent<NeedleInstrument>()
            ->SourceValue();
    }
};

// Speeds and climb rates are cut to whole numbers, not rounded or floored. The negative climb case
// tells these apart: -196.8 must read -196, where flooring would give -197.
TEST_F(InstrumentsTest, ReadOutTextsTruncateTowardsZero) {
    build();
    steps(1);
    struct Case {
        Vector3 velocity;
        const char* speed;
        const char* climb;
    };
    const Case cases[] = {
        {{0, 1, 0}, "Airspeed:1kts", "RateOfClimb:196fpm"},     // 196.8
        {{0, -1, 0}, "Airspeed:1kts", "RateOfClimb:-196fpm"},   // -196.8, not -197
        {{0, 0, 51.5f}, "Airspeed:99kts", "RateOfClimb:0fpm"},  // 99.91
    };
    for (const Case& c : cases) {
        body()->setVelocity(c.velocity);
        // Called directly, so the texts reflect exactly the velocity just set, with no physics
        // step to alter it.
        aircraft->UpdateReadouts();
        EXPECT_EQ(find("GUIAirspeed")->GetComponent<Text>()->text, c.speed);
        EXPECT_EQ(find("GUIRateOfClimb")->GetComponent<Text>()->text, c.climb);
    }
    // 100 m x 3.28 is 328 ft, checked both in the text and in the stored value.
    find("Plane")->transform()->setPosition({0, 100, 0});
    aircraft->UpdateReadouts();
    EXPECT_EQ(find("GUIAltitude")->GetComponent<Text>()->text, "Altitude:328ft");
    EXPECT_EQ(aircraft->AltitudeValue, 328);
}

TEST_F(InstrumentsTest, NeedleAnglesForAltitudeBankAndClimb) {
    build();
    Transform* root = find("Plane")->transform();
    // 12345 ft in metres, set before the step so that the needle's transform is already turned
    // when it is checked. Each gauge drops the full turns of its scale: 12.345 thousands reads
    // 2.345, and the remaining 345 ft reads 3.45 hundreds. The hundreds tolerance is ten times
    // wider because the same error in feet is ten times larger on that scale.
    root->setPosition({0, 12345 / 3.28f, 0});
    steps(1);
    EXPECT_NEAR(needle("Thousands"), 2.345f, 2e-3f);
    EXPECT_NEAR(needle("Hundreds"), 3.45f, 2e-2f);
    const auto* thousands = find("Plane/Panel/Thousands")->GetComponent<NeedleInstrument>();
    EXPECT_NEAR(thousands->AngleFor(2.345f), 84.42f, 0.01f);
    // Needle turned about its axis (z) by that angle.
    EXPECT_NEAR(find("Plane/Panel/Thousands")->transform()->localEulerAngles().z, 84.4f, 0.2f);

    root->setPosition({0, 0, 0});
    // A roll of 350 degrees has to come out as the signed bank -10, or it would fall outside the
    // gauge's -180 to 180 range.
    root->setRotation(Quaternion::Euler(0, 0, 350));
    EXPECT_NEAR(needle("Bank"), -10, 1e-2f);
    const auto* bank = find("Plane/Panel/Bank")->GetComponent<NeedleInstrument>();
    EXPECT_NEAR(bank->AngleFor(-10), -10, 1e-3f);
    const auto* climb = find("Plane/Panel/Climb")->GetComponent<NeedleInstrument>();
    // 5000 lies beyond the gauge's 2000 limit, so the needle stays at its end angle instead of
    // turning past it. Zero climb is mid-scale, hence 180.
    EXPECT_EQ(climb->AngleFor(5000), 360) << "held at the last stop";
    EXPECT_EQ(climb->AngleFor(-5000), 0);
    EXPECT_NEAR(climb->AngleFor(0), 180, 1e-3f);
}

TEST_F(InstrumentsTest, HorizonStaysLevelWhileTheAircraftPitches) {
    build();
    Transform* root = find("Plane")->transform();
    root->setRotation(Quaternion::Euler(-20, 30, 0));  // nose 20 degrees up, heading 30
    steps(1);
    const Transform* horizon = find("Plane/Panel/Horizon")->transform();
    // Level with the world its local pitch would be +20 (nose down against the
    // pitched cockpit); the indicator turns it the other way, to -20.
    EXPECT_NEAR(horizon->localEulerAngles().x, 340, 0.1f);
    EXPECT_NEAR(horizon->localEulerAngles().z, 0, 0.1f);
    // The local turn is about the same axis as the aircraft's pitch, so it leaves the heading of
    // 30 untouched.
    EXPECT_NEAR(horizon->eulerAngles().y, 30, 0.1f);
}

TEST_F(InstrumentsTest, StallHornFromTwelveDegreesWhileMoving) {
    StallWarner* horn = nullptr;
    Wing* wing = nullptr;
    load([&](Scene& s) {
        GameObject* root = s.createObject("Plane");
        root->AddComponent<Rigidbody>()->setUseGravity(false);
        GameObject* w = s.createObject("Wing", root->transform());
        wing = w->AddComponent<Wing>();
        horn = w->AddComponent<StallWarner>();
        horn->StallWarnerClip = loopClip("horn");
    });
    steps(1);
    body()->setIsKinematic(true);  // hold the air where the test puts it
    body()->setVelocity({0, 0, 0});
    struct Step {
        float aoa;
        bool moving, sounding;
    };
    // The rows run in order on one horn, so its state carries over: 11.9 must silence a horn that
    // is already sounding, and 15 must start it again. The first row has enough angle and is quiet
    // only because the aircraft stands still; 12 itself counts as stalled.
    const Step table[] = {
        {12, false, false}, {12, true, true}, {20, true, true}, {11.9f, true, false}, {15, true, true}};
    for (const Step& t : table) {
        body()->setIsKinematic(!t.moving);
        if (t.moving) body()->setVelocity({0, 0, 30});
        // The angle is written by hand and Update called at once; no frame runs in between that
        // could replace it.
        wing->AngleOfAttack = t.aoa;
        horn->Update();
        EXPECT_EQ(horn->sounding(), t.sounding) << t.aoa << " moving " << t.moving;
    }
}

// Needs no fixture or running engine: the level functions are asked directly, and the scene only
// serves to own the components.
TEST(SoundLevels, WheelAndWindFollowRpmAndSpeed) {
    Scene scene("sounds");
    auto* wheel = scene.createObject("Wheel")->AddComponent<WheelAudio>();
    EXPECT_NEAR(wheel->VolumeFor(true, true, 500), 0.125f, 1e-5f);
    EXPECT_EQ(wheel->VolumeFor(true, true, -500), 0) << "rolling backwards is silent";
    EXPECT_EQ(wheel->VolumeFor(true, false, 500), 0) << "in the air";
    EXPECT_EQ(wheel->VolumeFor(false, true, 500), 0) << "gear up";
    EXPECT_NEAR(wheel->VolumeFor(true, true, 10000), 1, 1e-5f);
    auto* wind = scene.createObject("Wind")->AddComponent<WindAudio>();
    EXPECT_NEAR(wind->VolumeFor(50), 0.25f, 1e-5f);
    EXPECT_NEAR(wind->PitchFor(50), 1.0f, 1e-5f);
    EXPECT_NEAR(wind->VolumeFor(200), 1, 1e-5f);
    // From 0.5 at rest to 1.0 at 50, a straight line would reach 2.5 at 200; the expected 1.5
    // shows that the pitch is held well below that.
    EXPECT_NEAR(wind->PitchFor(200), 1.5f, 1e-5f);
    EXPECT_NEAR(wind->PitchFor(0), 0.5f, 1e-5f);
}

TEST_F(InstrumentsTest, LeversFollowTheirInputs) {
    Yoke* yoke = nullptr;
    load([&](Scene& s) {
        GameObject* root = s.createObject("Plane");
        root->AddComponent<Rigidbody>()->setUseGravity(false);
        root->AddComponent<Aircraft>();
        GameObject* y = s.createObject("Yoke", root->transform());
        // A rest position away from zero shows that the yoke moves relative to where it was
        // placed: an input of 0.5 adds 0.15 to z, giving 0.65.
        y->transform()->setLocalPosition({0, 1, 0.5f});
        yoke = y->AddComponent<Yoke>();
        yoke->PitchController.AxisName = "Vertical";
        yoke->RollController.AxisName = "Horizontal";
        auto* stick = s.createObject("Throttle", root->transform())->AddComponent<ThrottleStick>();
        stick->Controller.AxisName = "Vertical";
        auto* pedal = s.createObject("Pedal", root->transform())->AddComponent<RudderPedal>();
        pedal->Controller.AxisName = "Horizontal";
    });
    // InputFeed is set through static calls and outlasts the test, so the axes and the mapping are
    // put back by hand at the end. The checks use EXPECT, so a failed one still reaches that
    // clean-up.
    InputFeed::setDesktopMapping(false);
    InputFeed::setAxis("Vertical", 0.5f);
    InputFeed::setAxis("Horizontal", -1);
    steps(2);
    EXPECT_TRUE(yoke->Controllable);
    EXPECT_EQ(find("Plane/Yoke")->transform()->localPosition(), Vector3(0, 1, 0.65f));
    // Full left input rolls the yoke by -30 degrees, read back as 330.
    EXPECT_NEAR(find("Plane/Yoke")->transform()->localEulerAngles().z, 330, 1e-2f);
    EXPECT_NEAR(find("Plane/Throttle")->transform()->localEulerAngles().x, 7.5f, 1e-2f);
    EXPECT_EQ(find("Plane/Pedal")->transform()->localPosition(), Vector3(0, 0, -0.1f));
    InputFeed::setAxis("Vertical", -1);
    steps(1);
    EXPECT_NEAR(find("Plane/Throttle")->transform()->localEulerAngles().x, 0, 1e-2f) << "never below rest";
    // Without control the yoke stays where it is.
    Aircraft::myScript->EnableControl(false);
    // With control on, this would move the yoke to z = 0.8. It has to stay at 0.2, which is 0.5 -
    // 0.3 from the earlier input of -1.
    InputFeed::setAxis("Vertical", 1);
    steps(1);
    EXPECT_EQ(find("Plane/Yoke")->transform()->localPosition(), Vector3(0, 1, 0.2f))
        << "where the last input put it";
    InputFeed::setAxis("Vertical", 0);
    InputFeed::setAxis("Horizontal", 0);
    InputFeed::setDesktopMapping(true);
}

}  // namespace
}  // namespace sky::test
