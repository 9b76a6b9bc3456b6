// Wing-element undercarriage: gear toggling, the shared wheel-brake flag,
// nose-wheel steering, and the panel's gear and brake buttons.
#include "FlightFixture.h"
#include "controls/FS_Controls.h"
#include "engine/input/InputFeed.h"
#include "engine/physics/WheelCollider.h"
#include "flight/Aircraft.h"
#include "flight/LandingGear.h"
#include "flight/SteerableNosewheel.h"
#include "flight/WheelBrake.h"

namespace sky::test {
namespace {

// Puts an aircraft with three wheels in a scene with ground, works its gear, brakes, steering and
// panel, and reads the result back from the wheel colliders, the body's drag and the panel's
// flags. Each test calls build() first, since it fills the pointers the test then uses. The brake
// flag is static, so a call on one wheel reaches the others, but their torque follows only after a
// step. Raising or lowering the gear shows at once on drag, model and colliders.
class UndercarriageTest : public FlightFixture {
protected:
    LandingGear* gear = nullptr;
    FS_Controls* panel = nullptr;
    Aircraft* aircraft = nullptr;

    // A 1000 kg aircraft resting on three braked wheels on the ground.
    void build() {
        // Set before the load, so that finding it false later proves a reset took place; a flag
        // that was false already would prove nothing.
        WheelBrake::Is_BreakPressing = true;  // left over from an earlier flight
        load([&](Scene& s) {
            addGround(s, 0);
            GameObject* root = s.createObject("Plane");
            root->transform()->setPosition({0, 1.2f, 0});
            auto* rb = root->AddComponent<Rigidbody>();
            rb->setMass(1000);
            aircraft = root->AddComponent<Aircraft>();
            gear = root->AddComponent<LandingGear>();
            gear->ToggleLandingGearAnimationObject = s.createObject("GearModel", root->transform());
            for (auto [name, x, z] :
                 {std::tuple{"Nose", 0.0f, 2.0f}, {"Left", -1.5f, -0.5f}, {"Right", 1.5f, -0.5f}}) {
                GameObject* w = s.createObject(name, root->transform());
                w->transform()->setLocalPosition({x, 0, z});
                w->AddComponent<WheelCollider>()->radius = 0.4f;
                w->AddComponent<WheelBrake>()->Controller.Source = InputController::InputSource::Manual;
                // Only the nose has x at exactly 0, so it alone gets steering. Moving it off the
                // centre line in the table would leave no wheel to steer.
                if (x == 0) w->AddComponent<SteerableNosewheel>()->Controller.AxisName = "Horizontal";
            }
            panel = s.createObject("Panel")->AddComponent<FS_Controls>();
        });
    }
    static WheelCollider* wheel(const char* name) {
        return find((std::string("Plane/") + name).c_str())->GetComponent<WheelCollider>();
    }
    void expectWheels(bool on, float torque) {
        for (const char* n : {"Nose", "Left", "Right"}) {
            EXPECT_EQ(wheel(n)->enabled(), on) << n;
            EXPECT_EQ(wheel(n)->brakeTorque, torque) << n;
        }
    }
};

TEST_F(UndercarriageTest, TogglingTwiceRestoresGearDragAndWheels) {
    build();
    steps(5);
    // An assertion, so the test stops here if the gear has not collected its three wheels; the
    // checks below would mean little without them.
    ASSERT_EQ(gear->AircraftWheels.size(), 3u);
    EXPECT_FALSE(WheelBrake::Is_BreakPressing) << "a new aircraft starts with its brakes off";
    EXPECT_TRUE(gear->GearDown);
    gear->LandingGears();
    EXPECT_FALSE(gear->GearDown);
    EXPECT_FLOAT_EQ(body()->drag(), 0.04f);
    expectWheels(false, 0);
    EXPECT_FALSE(gear->ToggleLandingGearAnimationObject->activeSelf()) << "the gear's model hides";
    // Grounding comes from the physics step, so one has to run with the colliders off before
    // isGrounded() is read.
    steps(1);
    for (const char* n : {"Nose", "Left", "Right"})
        EXPECT_FALSE(wheel(n)->isGrounded()) << "no wheel contact at all";
    gear->LandingGears();
    EXPECT_TRUE(gear->GearDown);
    EXPECT_FLOAT_EQ(body()->drag(), 0.05f);
    expectWheels(true, 0);
    EXPECT_TRUE(gear->ToggleLandingGearAnimationObject->activeSelf());
}

TEST_F(UndercarriageTest, OneBrakeAppliesAndReleasesEveryWheelInTheNextFrame) {
    build();
    steps(1);
    find("Plane/Left")->GetComponent<WheelBrake>()->Apply_Break();
    // Still zero straight after the call: the torque follows on the next step.
    expectWheels(true, 0);
    steps(1);
    expectWheels(true, 10000);
    // Released from a different wheel than the one that braked, which shows that the state is
    // shared.
    find("Plane/Nose")->GetComponent<WheelBrake>()->Remove_Break();
    steps(1);
    expectWheels(true, 0);
}

TEST_F(UndercarriageTest, PanelGearButtonWorksFromElevenFeetAndTheBrakeButtonKeepsFaceAndBrakesTogether) {
    build();
    steps(1);
    aircraft->AircraftEnabled = false;  // hold the read-outs where the test puts them
    // 10 and 11 stand on either side of the limit, and 11 itself is accepted.
    aircraft->AltitudeValue = 10;
    panel->Call_LandGears();
    EXPECT_TRUE(gear->GearDown) << "refused below 11 ft";
    EXPECT_FALSE(panel->Is_LandGears);
    aircraft->AltitudeValue = 11;
    panel->Call_LandGears();
    EXPECT_FALSE(gear->GearDown);
    // The panel's flag runs opposite to GearDown: true means the gear is up.
    EXPECT_TRUE(panel->Is_LandGears);

    // The face toggle and the release: Remove_Break leaves Is_Breaks set.
    panel->Call_Break();
    EXPECT_TRUE(panel->Is_Breaks);
    EXPECT_FALSE(WheelBrake::Is_BreakPressing) << "the face toggle alone does not brake";
    panel->Remove_Break();
    EXPECT_TRUE(panel->Is_Breaks);
    panel->Call_Break();
    EXPECT_FALSE(panel->Is_Breaks) << "the next tap shows the released face";
    // The button as the scene wires it: face and brakes flip together.
    panel->Toggle_Break();
    EXPECT_TRUE(panel->Is_Breaks);
    EXPECT_TRUE(WheelBrake::Is_BreakPressing);
    panel->Toggle_Break();
    EXPECT_FALSE(panel->Is_Breaks);
    EXPECT_FALSE(WheelBrake::Is_BreakPressing);
}

TEST_F(UndercarriageTest, NoseWheelSteersWithTheTiltUnclampedOnThePhone) {
    build();
    InputController::forcePhoneForTests(1);
    auto* steer = find("Plane/Nose")->GetComponent<SteerableNosewheel>();
    // Both readings follow 30 degrees per unit of tilt: 0.5 gives 15, and 1.2 gives 36 because
    // nothing stops it at 1.
    for (auto [x, degrees] : {std::pair{0.5f, 15.0f}, {1.2f, 36.0f}, {-0.5f, -15.0f}}) {
        InputFeed::setAcceleration({x, -0.8f, 0});
        steps(1);
        EXPECT_NEAR(steer->steer, degrees, 1e-4f) << x;
        // Euler angles read back from 0 to 360, so a steer of -15 appears as 345.
        EXPECT_NEAR(find("Plane/Nose")->transform()->localEulerAngles().y,
                    degrees < 0 ? 360 + degrees : degrees, 1e-2f);
    }
    // The forced phone mode and the tilt outlive the scene, so both are put back for the tests
    // that follow.
    InputController::forcePhoneForTests(-1);
    InputFeed::setAcceleration({0, 0, -1});
}

}  // namespace
}  // namespace sky::test
