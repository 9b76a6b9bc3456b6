// The pilot: what it reads from the virtual inputs and what it hands the controller.
#include "FlightFixture.h"
#include "flight/AeroplaneUserControl4Axis.h"
#include "shared/Mathf.h"

namespace sky::test {
namespace {

using Input = CrossPlatformInputManager;

class PilotTest : public FlightFixture {
protected:
    // A kinematic aeroplane (it stays put) with its pilot.
    void loadPiloted(Quaternion attitude = Quaternion::identity()) {
        load([&](Scene& s) {
            GameObject* plane = bareAeroplane(s, true);
            plane->transform()->setRotation(attitude);
            plane->AddComponent<AeroplaneUserControl4Axis>();
        });
    }
    AeroplaneUserControl4Axis* pilot() { return find("Plane")->GetComponent<AeroplaneUserControl4Axis>(); }
};

struct AxisCase {
    const char* axis;
    float value;
    float roll, pitch, yaw, throttle;  // inputs the controller ends up using
};

TEST_F(PilotTest, AxesBecomeAttitudeErrorsYawAndThrottleRate) {
    const float r40 = 40 * Mathf::Deg2Rad;
    const AxisCase cases[] = {
        {"Mouse X", 0.5f, r40, 0, 0, 0},    // half deflection: bank 40 degrees wanted
        {"Mouse X", 1.0f, 1, 0, 0, 0},      // 80 degrees off: saturated at 1
        {"Mouse Y", -0.5f, 0, -r40, 0, 0},  // nose up 40 degrees wanted
        {"Mouse Y", -1.0f, 0, -1, 0, 0},     {"Horizontal", 0.3f, 0, 0, 0.3f, 0},  // passed as it is
        {"Vertical", 1.8f, 0, 0, 0, 1},       // lever at the top; the controller clamps it
        {"Vertical", -0.2f, 0, 0, 0, -0.2f},  // lever at the bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis << " = " << c.value);
        Input::Clear();
        loadPiloted();
        Input::SetAxis(c.axis, c.value);
        steps(1);
        const AeroplaneController* a = controller();
        EXPECT_NEAR(a->RollInput, c.roll, 1e-5f);
        EXPECT_NEAR(a->PitchInput, c.pitch, 1e-5f);
        EXPECT_NEAR(a->YawInput, c.yaw, 1e-6f);
        EXPECT_NEAR(a->ThrottleInput, c.throttle, 1e-6f);
        EXPECT_FALSE(a->AirBrakes);
    }
}

TEST_F(PilotTest, CentredRollAxisLevelsTheWingsAtFullGainNotTheAutoLevel) {
    loadPiloted(Quaternion::Euler(0, 0, -17.19f));  // right wing down 0.3 rad
    steps(2);  // the pilot works from the angles the controller measured the step before
    EXPECT_NEAR(controller()->RollAngle, 0.3f, 1e-4f);
    // The pilot's error, -0.3, reaches the controller; the auto level would give -0.06.
    EXPECT_NEAR(controller()->RollInput, -0.3f, 1e-4f);
}

TEST_F(PilotTest, FireOneHeldIsAirBrakesAndTheLastReadsAreKept) {
    loadPiloted();
    Input::SetButtonDown("Fire1");
    Input::SetAxis("Horizontal", -0.4f);
    Input::SetAxis("Vertical", 0.6f);
    steps(1);
    EXPECT_TRUE(controller()->AirBrakes);
    EXPECT_TRUE(pilot()->m_AirBrakes);
    EXPECT_FLOAT_EQ(pilot()->m_Yaw, -0.4f);
    EXPECT_FLOAT_EQ(pilot()->m_Throttle, 0.6f);
    Input::SetButtonUp("Fire1");
    steps(1);
    EXPECT_FALSE(controller()->AirBrakes);
}

TEST_F(PilotTest, ADisabledPilotLeavesTheAeroplaneAlone) {
    loadPiloted();
    pilot()->setEnabled(false);
    Input::SetAxis("Vertical", 1);
    seconds(1);
    EXPECT_FLOAT_EQ(controller()->Throttle, 0.0f);
    pilot()->setEnabled(true);
    seconds(1);
    EXPECT_NEAR(controller()->Throttle, 0.3f, 1e-4f);
}

TEST_F(PilotTest, APilotAddedBeforeItsControllerFindsItLater) {
    load([](Scene& s) { s.createObject("Plane")->AddComponent<AeroplaneUserControl4Axis>(); });
    steps(1);
    find("Plane")->AddComponent<AeroplaneController>();
    Input::SetAxis("Vertical", 1);
    seconds(1);
    EXPECT_NEAR(controller()->Throttle, 0.3f, 1e-3f);
}

}  // namespace
}  // namespace sky::test
