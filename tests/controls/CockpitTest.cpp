// The touch cockpit wired as the gameplay scene wires it: the lever's scroll
// bar calls HandleInput, the brake toggle holds the lever, the rudder slider
// springs back, and buttons feed named inputs.
#include <gtest/gtest.h>

#include <algorithm>

#include "Fakes.h"
#include "LogCapture.h"
#include "controls/BreakLogic.h"
#include "controls/ButtonHandler.h"
#include "controls/CrossPlatformInputManager.h"
#include "controls/InputAxisScrollbar.h"
#include "controls/RudderControls.h"
#include "controls/TiltValues.h"
#include "engine/input/InputFeed.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Operations.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sky::test {
namespace {

using Registry = CrossPlatformInputManager;

// Makes in code the same target and operation pair that a scene file writes as an event. The
// operation is a name looked up at call time, so a misspelling still compiles.
OperationCall callOn(GameObject* target, const char* op) {
    OperationCall c;
    c.target = target;
    c.call = op;
    return c;
}

// The pointers below are filled by the builder during loadNow and belong to the scene's objects,
// so they must not be used after unloadAll.
class CockpitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::Clear();
        Registry::SetAxis("Vertical", 5);  // left over from an earlier flight
        // The call list and the flag are static members of the fake and would otherwise carry over
        // from the previous test.
        FakeWheelBrake::calls().clear();
        FakeWheelBrake::Is_BreakPressing = false;
        // The lambda captures this fixture and writes its members, so it may run only while the
        // fixture is alive.
        SceneManager::get().registerBuilder("Cockpit", [this](Scene& s, std::string&) {
            GameObject* t = s.createObject("Throttle");
            bar = t->AddComponent<Scrollbar>();
            // The event targets the object that also holds InputAxisScrollbar, which is where
            // HandleInput is found.
            bar->onValueChanged = callOn(t, "HandleInput");
            lever = t->AddComponent<InputAxisScrollbar>();
            lever->axis = "Vertical";

            GameObject* b = s.createObject("BrakeButton");
            brakeFace = b->AddComponent<Image>();
            brakeFace->sprite = "brake_off";
            Button* button = b->AddComponent<Button>();
            // BreakLogic sits on an object of its own, so the click has to be sent there and not
            // to the button's object.
            brakes = s.createObject("Brakes")->AddComponent<BreakLogic>();
            // Only the button is handed over; the Image whose sprite is switched sits on the same
            // object as that button.
            brakes->Btn_Breaks = button;
            brakes->Sprite_BreaksOn = "brake_on";
            brakes->Sprite_BreaksOff = "brake_off";
            brakes->ThrotleStickGo = lever;
            button->onClick = callOn(brakes->gameObject(), "Call_Break");

            s.createObject("Wheel")->AddComponent<FakeWheelBrake>();

            GameObject* r = s.createObject("Rudder");
            slider = r->AddComponent<Slider>();
            // With a range of 0 to 2 the centre is 1, and the rudder value is the slider value
            // minus 1, from -1 to 1.
            slider->maxValue = 2;
            rudder = r->AddComponent<RudderControls>();
            rudder->RudderSlider = slider;
            return true;
        });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("Cockpit", error)) << error;
    }
    void TearDown() override {
        SceneManager::get().unloadAll();
        Registry::Clear();
    }
    static float throttleAxis() { return Registry::GetAxis("Vertical"); }

    Engine engine;
    Scrollbar* bar = nullptr;
    InputAxisScrollbar* lever = nullptr;
    Image* brakeFace = nullptr;
    BreakLogic* brakes = nullptr;
    Slider* slider = nullptr;
    RudderControls* rudder = nullptr;
};

TEST_F(CockpitTest, LeverMapsItsTravelOntoTheThrottleAxis) {
    // SetUp had left 5 on this axis, so a 0 here cannot be mistaken for an axis that was never
    // written.
    EXPECT_EQ(throttleAxis(), 0.0f);  // reset when the lever is created
    // The axis is 2 * value - 0.2: full travel gives 1.8, 0.6 gives 1.0, 0.1 is the zero point,
    // and below it the axis goes negative, down to -0.2.
    const std::pair<float, float> cases[] = {{1, 1.8f}, {0.5f, 0.8f}, {0.1f, 0}, {0, -0.2f}, {0.6f, 1.0f}};
    for (auto [value, axis] : cases) {
        bar->setValue(value);  // as a drag would, through the value-changed event
        EXPECT_NEAR(throttleAxis(), axis, 1e-6f) << "lever at " << value;
    }
}

TEST_F(CockpitTest, HalfwayUpDismissesTheThrottleHintWhenTrainingRuns) {
    bar->setValue(1);  // no training layer: nothing to call, nothing breaks
    // Help is created after the lever has already moved once and is still reached, so the lever
    // must look for it when it moves and not just once at creation.
    auto* help = SceneManager::get().activeScene()->createObject("Help")->AddComponent<FakeHelpManager>();
    bar->setValue(0.4f);
    EXPECT_EQ(help->throttleHintsDismissed, 0);
    // The threshold lies above 0.4 and includes 0.5 itself.
    bar->setValue(0.5f);
    EXPECT_EQ(help->throttleHintsDismissed, 1);
}

TEST_F(CockpitTest, DamagedEngineMakesTheLeverInert) {
    // This puts the axis at 0 before the damage. A working lever moved to 1 would then write 1.8,
    // so an unchanged 0 shows that the event was ignored, and the hint call with it.
    bar->setValue(0.1f);
    lever->IsEngineDamaged = true;
    auto* help = SceneManager::get().activeScene()->createObject("Help")->AddComponent<FakeHelpManager>();
    bar->setValue(1);
    EXPECT_NEAR(throttleAxis(), 0.0f, 1e-6f);
    EXPECT_EQ(help->throttleHintsDismissed, 0);
}

TEST_F(CockpitTest, BrakeToggleFlipsWheelsFaceAndLog) {
    LogCapture log;
    Button* button = brakes->Btn_Breaks;
    // Press goes through onClick to Call_Break, so the event wiring is tested along with the
    // toggle.
    ASSERT_TRUE(button->Press());
    EXPECT_TRUE(brakes->Is_Breaks);
    EXPECT_TRUE(FakeWheelBrake::Is_BreakPressing);
    EXPECT_EQ(brakeFace->sprite, "brake_on");
    ASSERT_TRUE(button->Press());
    EXPECT_FALSE(brakes->Is_Breaks);
    EXPECT_FALSE(FakeWheelBrake::Is_BreakPressing);
    EXPECT_EQ(brakeFace->sprite, "brake_off");
    EXPECT_EQ(FakeWheelBrake::calls(), (std::vector<std::string>{"Apply_Break", "Remove_Break"}));
    EXPECT_EQ(log.count("Break Down"), 1);
    EXPECT_EQ(log.count("Break Up"), 1);
    // The counts above make sure both texts are found, so comparing the two positions compares
    // their order in the log.
    EXPECT_LT(std::find(log.lines.begin(), log.lines.end(), "Break Down"),
              std::find(log.lines.begin(), log.lines.end(), "Break Up"));
}

TEST_F(CockpitTest, BrakingHoldsTheLeverAtTheBottom) {
    bar->setValue(0.8f);
    brakes->Call_Break();
    // Call_Break does not move the lever itself; the drop comes in the frame update. Setting the
    // bar to 0 then fires its event, which writes 2 * 0 - 0.2 = -0.2.
    engine.runFrame(0.02f);
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_NEAR(throttleAxis(), -0.2f, 1e-6f);

    bar->setValue(1);  // the player drags it up anyway
    // The brake does not block the drag: until the next frame the axis really reads 1.8, and then
    // the lever is pulled down again.
    EXPECT_NEAR(throttleAxis(), 1.8f, 1e-6f);
    engine.runFrame(0.02f);
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_NEAR(throttleAxis(), -0.2f, 1e-6f);

    // The second call releases the brake, so the frame that follows leaves the lever at 1.
    brakes->Call_Break();
    bar->setValue(1);
    engine.runFrame(0.02f);
    EXPECT_EQ(bar->value(), 1.0f);
    EXPECT_NEAR(throttleAxis(), 1.8f, 1e-6f);
}

TEST_F(CockpitTest, FlagWrittenDirectlyHoldsTheLeverOnly) {
    // As a mid-station does: the flag alone, no wheels, no new face.
    bar->setValue(1);
    // Writing the flag skips Call_Break, which is what runs the wheels and changes the sprite; the
    // frame update looks at the flag alone.
    brakes->Is_Breaks = true;
    engine.runFrame(0.02f);
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_TRUE(FakeWheelBrake::calls().empty());
    EXPECT_EQ(brakeFace->sprite, "brake_off");
    // With a damaged engine the lever still drops but the axis keeps its value.
    brakes->Is_Breaks = false;
    // The flag is cleared first so that this value stays. It sets the axis to 0, and after the
    // damage the drop to the bottom would show as -0.2 if the lever still wrote the axis.
    bar->setValue(0.1f);
    lever->IsEngineDamaged = true;
    brakes->Is_Breaks = true;
    engine.runFrame(0.02f);
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_NEAR(throttleAxis(), 0.0f, 1e-6f);
}

TEST_F(CockpitTest, RudderFollowsTheSliderAndSpringsBack) {
    EXPECT_EQ(slider->value(), 1.0f);  // centred at creation
    LogCapture log;
    slider->setValue(2);
    engine.runFrame(0.02f);
    // The slider at 2 minus the centre of 1 gives 1.
    EXPECT_EQ(rudder->RudderValue, 1.0f);
    EXPECT_EQ(log.count("Rudder Value : 1"), 1);

    rudder->SliderDown();  // touching changes nothing by itself
    EXPECT_EQ(slider->value(), 2.0f);
    rudder->SliderUp();
    // Five frames of 0.025 are 0.125 seconds, half of the quarter-second glide, so the slider is
    // halfway from 2 to 1. The next five complete it.
    for (int i = 0; i < 5; ++i) engine.runFrame(0.025f);
    EXPECT_NEAR(slider->value(), 1.5f, 1e-4f);  // linear: halfway at half time
    for (int i = 0; i < 5; ++i) engine.runFrame(0.025f);
    EXPECT_EQ(slider->value(), 1.0f);
    // RudderValue is worked out from the slider during a frame, so one more frame lets it catch up
    // with the finished glide.
    engine.runFrame(0.02f);
    EXPECT_EQ(rudder->RudderValue, 0.0f);
}

TEST_F(CockpitTest, RudderSharingTheYawAxisShowsTheButtonsAndFeedsItWhenHeld) {
    // Naming an axis links the slider and the axis both ways; whether the slider is held decides
    // which of them leads.
    rudder->Axis = "Horizontal";
    // The yaw buttons (or A / D) write the axis: the slider shows it.
    for (float axis : {-1.0f, 1.0f, 0.0f}) {
        Registry::SetAxis("Horizontal", axis);
        engine.runFrame(0.02f);
        // The axis is shown around the centre: -1 puts the slider at 0, 0 at 1 and 1 at 2.
        EXPECT_EQ(slider->value(), 1.0f + axis);
        EXPECT_EQ(rudder->RudderValue, axis);
    }
    // A finger on the slider steers: it writes the axis, and on release
    // the glide back takes the axis with it to the centre.
    ASSERT_TRUE(slider->Hold());
    slider->setValue(0.5f);
    engine.runFrame(0.02f);
    EXPECT_FLOAT_EQ(Registry::GetAxis("Horizontal"), -0.5f);
    ASSERT_TRUE(slider->Release());
    // This scene wires no onUp event on the slider, so Release only ends the hold and the glide
    // has to be started by hand.
    rudder->SliderUp();
    for (int i = 0; i < 5; ++i) engine.runFrame(0.025f);
    // After five of ten steps from 0.5 to 1 the slider is at 0.75, which is -0.25 on the axis. One
    // frame earlier it was at 0.7, or -0.3, so the tolerance of 0.06 covers the lag of 0.05.
    EXPECT_NEAR(Registry::GetAxis("Horizontal"), -0.25f, 0.06f);  // the axis trails the glide by a frame
    // Thirteen frames in all make 0.325 seconds, which leaves room for the glide to end and for
    // the axis to take its last value.
    for (int i = 0; i < 8; ++i) engine.runFrame(0.025f);
    EXPECT_EQ(Registry::GetAxis("Horizontal"), 0.0f);
    // Back to showing the buttons.
    Registry::SetAxis("Horizontal", 1);
    engine.runFrame(0.02f);
    EXPECT_EQ(slider->value(), 2.0f);
}

TEST_F(CockpitTest, ButtonsFeedNamedInputsByOperationName) {
    GameObject* o = SceneManager::get().activeScene()->createObject("AirBrakes");
    o->AddComponent<ButtonHandler>()->Name = "Fire1";
    ASSERT_TRUE(invokeOperation(o, "", "SetDownState", {}));
    EXPECT_TRUE(Registry::GetButton("Fire1"));
    ASSERT_TRUE(invokeOperation(o, "", "SetUpState", {}));
    EXPECT_FALSE(Registry::GetButton("Fire1"));

    // The same component is given another name and then drives an axis, so Name must be read at
    // each call and not remembered from creation.
    o->GetComponent<ButtonHandler>()->Name = "Horizontal";
    const std::pair<const char*, float> cases[] = {
        {"SetAxisPositiveState", 1}, {"SetAxisNegativeState", -1}, {"SetAxisNeutralState", 0}};
    for (auto [op, value] : cases) {
        ASSERT_TRUE(invokeOperation(o, "", op, {}));
        EXPECT_EQ(Registry::GetAxis("Horizontal"), value) << op;
    }
}

TEST_F(CockpitTest, TiltReadoutShowsAcceleration) {
    Scene& s = *SceneManager::get().activeScene();
    GameObject* o = s.createObject("TiltReadout");
    // The object is switched off while the component is added and wired, so it first becomes
    // active with both texts in place.
    o->SetActive(false);
    auto* readout = o->AddComponent<TiltValues>();
    readout->Value_X = s.createObject("X")->AddComponent<Text>();
    readout->Value_Y = s.createObject("Y")->AddComponent<Text>();
    o->SetActive(true);
    InputFeed::setAcceleration(Vector3(0.25f, -1, 0));
    engine.runFrame(0.02f);
    EXPECT_EQ(readout->Value_X->text, "Accel X : 0.25");
    // Y is shown with 0.5 added, -1 + 0.5 = -0.5, while X is shown as fed.
    EXPECT_EQ(readout->Value_Y->text, "Accel Y : -0.5");
    EXPECT_EQ(TiltValues::myScript, readout);
}

}  // namespace
}  // namespace sky::test
