// The cockpit and tilt sources written as a gameplay scene file writes them:
// every field and operation a scene needs is reachable by name.
#include <gtest/gtest.h>

#include "controls/AxisCheck.h"
#include "controls/BreakLogic.h"
#include "controls/ControlPoint.h"
#include "controls/CrossPlatformInputManager.h"
#include "controls/InputAxisScrollbar.h"
#include "controls/RudderControls.h"
#include "controls/TiltInput.h"
#include "controls/TiltValues.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"

namespace sky::test {
namespace {

using Registry = CrossPlatformInputManager;

// References are written as object paths, and an event pairs a path with an operation name, so
// renaming an object means changing its path here and in the findByPath calls below. Throttle's
// Scrollbar calls HandleInput on its own object, where InputAxisScrollbar sits beside it. Each
// TiltInput mapping is a nested object with its own type key. Roll leaves out fullTiltAngle and
// centreAngleOffset, while Pitch sets both.
constexpr const char* kCockpit = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
    {"name": "Throttle", "components": [
      {"type": "UiRect"},
      {"type": "Scrollbar", "direction": "BottomToTop",
       "onValueChanged": {"target": "Canvas/Throttle", "call": "HandleInput"}},
      {"type": "InputAxisScrollbar", "axis": "Vertical"}]},
    {"name": "Brake", "components": [
      {"type": "UiRect"},
      {"type": "Image", "kind": "Picture", "sprite": "brake_off"},
      {"type": "Button", "onClick": {"target": "Canvas/Brake", "call": "Call_Break"}},
      {"type": "BreakLogic", "Btn_Breaks": "Canvas/Brake", "Sprite_BreaksOn": "brake_on",
       "Sprite_BreaksOff": "brake_off", "ThrotleStickGo": "Canvas/Throttle"}]},
    {"name": "Rudder", "components": [
      {"type": "UiRect"},
      {"type": "Slider", "maxValue": 2,
       "onDown": {"target": "Canvas/Rudder", "call": "SliderDown"},
       "onUp": {"target": "Canvas/Rudder", "call": "SliderUp"}},
      {"type": "RudderControls", "RudderSlider": "Canvas/Rudder", "ResetTime": 0.25}]},
    {"name": "AirBrakes", "components": [
      {"type": "UiRect"}, {"type": "Image"},
      {"type": "Button", "onDown": {"target": "Canvas/AirBrakes", "call": "SetDownState"},
       "onUp": {"target": "Canvas/AirBrakes", "call": "SetUpState"}},
      {"type": "ButtonHandler", "Name": "Fire1"}]},
    {"name": "AccelX", "components": [{"type": "UiRect"}, {"type": "Text"}]},
    {"name": "AccelY", "components": [{"type": "UiRect"}, {"type": "Text"}]},
    {"name": "TiltReadout", "components": [
      {"type": "TiltValues", "Value_X": "Canvas/AccelX", "Value_Y": "Canvas/AccelY"}]}]},
  {"name": "Tilt", "children": [
    {"name": "Roll", "components": [{"type": "TiltInput",
      "mapping": {"type": "NamedAxis", "axisName": "Mouse X"}, "tiltAroundAxis": "ForwardAxis"}]},
    {"name": "Pitch", "components": [{"type": "TiltInput",
      "mapping": {"type": "NamedAxis", "axisName": "Mouse Y"}, "tiltAroundAxis": "SidewaysAxis",
      "fullTiltAngle": 30, "centreAngleOffset": 0}]}]},
  {"name": "ControlPoint", "position": [0, 5, 200], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [60, 20, 4]}, {"type": "ControlPoint"}]},
  {"name": "AxisCheck", "components": [{"type": "AxisCheck", "Is_Vertical": true}]}
]})";

// Registers the scene text under the name CockpitFile, so a test goes through the same loadNow
// call as a scene built in code.
class CockpitSceneFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Named axes and buttons are static and outlive a scene, so values from an earlier test
        // would still be readable without this.
        Registry::Clear();
        // Only registered here; the text is parsed when loadNow asks for the name. If parse fails,
        // build is skipped and the parse error is what loadNow's caller sees.
        SceneManager::get().registerBuilder("CockpitFile", [](Scene& s, std::string& error) {
            Json doc;
            return SceneLoader::parse(kCockpit, "cockpit.json", doc, error) &&
                   SceneLoader::build(doc, "cockpit.json", s, error);
        });
    }
    void TearDown() override {
        // The scene goes first and the registry second, so names the components created or wrote
        // are wiped as well.
        SceneManager::get().unloadAll();
        Registry::Clear();
    }
    Engine engine;
};

// One loaded scene is carried through all the steps, so each block starts from the state the one
// before it left.
TEST_F(CockpitSceneFile, LoadsWiredAndWorks) {
    std::string error;
    ASSERT_TRUE(SceneManager::get().loadNow("CockpitFile", error)) << error;
    Scene& s = *SceneManager::get().activeScene();
    // One frame runs before the checks, giving components the chance to do their first-frame work.
    engine.runFrame(0.02f);

    // Static instances and the tilt axes are in place.
    ASSERT_NE(BreakLogic::myScript, nullptr);
    // These are static pointers to the instance in the scene; ASSERT is used because a null one
    // would make later dereferences crash instead of fail.
    ASSERT_NE(RudderControls::myScript, nullptr);
    ASSERT_NE(TiltValues::myScript, nullptr);
    ASSERT_NE(AxisCheck::myScript, nullptr);
    EXPECT_TRUE(AxisCheck::myScript->Is_Vertical);
    EXPECT_TRUE(Registry::AxisExists("Mouse X"));
    EXPECT_TRUE(Registry::AxisExists("Mouse Y"));
    EXPECT_FALSE(ControlPoint::EnableControls);
    // 30 comes from the file and is exact as a float, so plain equality holds.
    EXPECT_EQ(s.findByPath("Tilt/Pitch")->GetComponent<TiltInput>()->fullTiltAngle, 30.0f);

    // Lever through its event, brake through its button.
    s.findByPath("Canvas/Throttle")->GetComponent<Scrollbar>()->setValue(0.5f);
    // The axis is twice the lever value minus 0.2, so 0.5 gives 1.0 - 0.2 = 0.8.
    EXPECT_NEAR(Registry::GetAxis("Vertical"), 0.8f, 1e-6f);
    // Press runs onClick, which reaches Call_Break by name. The flag and the sprite change within
    // that call, but the lever does not drop until the next frame.
    ASSERT_TRUE(s.findByPath("Canvas/Brake")->GetComponent<Button>()->Press());
    EXPECT_TRUE(BreakLogic::myScript->Is_Breaks);
    EXPECT_EQ(s.findByPath("Canvas/Brake")->GetComponent<Image>()->sprite, "brake_on");
    engine.runFrame(0.02f);
    EXPECT_EQ(s.findByPath("Canvas/Throttle")->GetComponent<Scrollbar>()->value(), 0.0f);

    // Air brakes held while the button is held.
    Button* air = s.findByPath("Canvas/AirBrakes")->GetComponent<Button>();
    // Hold and Release drive onDown and onUp, not onClick, which is how the named button can stay
    // pressed between the two calls.
    ASSERT_TRUE(air->Hold());
    EXPECT_TRUE(Registry::GetButton("Fire1"));
    air->Release();
    EXPECT_FALSE(Registry::GetButton("Fire1"));

    // Rudder: released off centre, it glides home.
    Slider* rudder = s.findByPath("Canvas/Rudder")->GetComponent<Slider>();
    // The file gives the slider no value, only a maximum of 2; the 1 is the centre that
    // RudderControls puts it at.
    EXPECT_EQ(rudder->value(), 1.0f);
    ASSERT_TRUE(rudder->Hold());
    rudder->setValue(0);
    rudder->Release();
    // Fifteen frames of 0.02 make 0.30 seconds, more than the ResetTime of 0.25, so the glide is
    // over and the value can be compared exactly.
    for (int i = 0; i < 15; ++i) engine.runFrame(0.02f);
    EXPECT_EQ(rudder->value(), 1.0f);

    // The dump names references by path, so a saved scene reloads the same.
    Json dump = SceneDump::scene(s);
    std::string text = dump.dump();
    // The match is on compact text without spaces. In the mapping the dump puts axisName before
    // type, although the scene text has them the other way round, so a change in key order or
    // spacing breaks these two checks.
    EXPECT_NE(text.find("\"ThrotleStickGo\":\"Canvas/Throttle\""), std::string::npos);
    EXPECT_NE(text.find("\"mapping\":{\"axisName\":\"Mouse Y\",\"type\":\"NamedAxis\"}"), std::string::npos);
}

// Each component is well-formed JSON with one setting the loader must refuse, and the error must
// name that setting.
TEST_F(CockpitSceneFile, BadValuesStopTheLoad) {
    // The second string is a fragment expected in the error. The case for Upwards also leaves out
    // the mapping's type, and the complaint must still be about tiltAroundAxis.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "TiltInput", "mapping": {"type": "NamedAxis", "axisName": "Mouse X"}, "fullTiltAngle": 0})",
         "fullTiltAngle"},
        {R"({"type": "TiltInput", "mapping": {"type": "Joystick", "axisName": "Mouse X"}})", "mapping"},
        {R"({"type": "TiltInput", "mapping": {"type": "NamedAxis"}})", "axisName"},
        {R"({"type": "TiltInput", "mapping": {"axisName": "Mouse X"}, "tiltAroundAxis": "Upwards"})",
         "tiltAroundAxis"},
        {R"({"type": "InputAxisScrollbar"})", "axis"},
        {R"({"type": "ButtonHandler"})", "Name"},
        {R"({"type": "RudderControls", "ResetTime": -1})", "ResetTime"},
    };
    for (const auto& [component, expected] : cases) {
        // A new scene and error for each case, so neither objects nor a message from a refused
        // build can affect the next one.
        Scene scene("Bad");
        std::string error;
        Json doc;
        std::string text = std::string(R"({"objects": [{"name": "X", "components": [)") + component + "]}]}";
        // Parsing has to succeed, which shows that the refusal comes from build and not from
        // broken JSON.
        ASSERT_TRUE(SceneLoader::parse(text, "bad.json", doc, error)) << error;
        EXPECT_FALSE(SceneLoader::build(doc, "bad.json", scene, error)) << component;
        EXPECT_NE(error.find(expected), std::string::npos) << component << " -> " << error;
    }
}

}  // namespace
}  // namespace sky::test
