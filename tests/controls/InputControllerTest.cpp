/*
 * Takes an InputController through its button, axis and manual paths and then through scene files.
 * Fed input becomes readable only after a frame has run, so tests feed, run a frame and then read.
 * Button reads also update the press edge stored in the controller, which makes the order and
 * number of reads part of what is tested. Whether axes come from the platform or the accelerometer
 * is a static switch that the fixture sets around each test.
 */
#include "controls/InputController.h"

#include <gtest/gtest.h>

#include "Fakes.h"
#include "LogCapture.h"
#include "engine/input/InputFeed.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

namespace sky::test {
namespace {

using Source = InputController::InputSource;

// These texts are compared with the log as whole lines, so any change in the wording of the
// warnings has to be made here too.
constexpr const char* kNoAxis =
    "InputController - Trying to get input from InputManager with no axis defined.";
constexpr const char* kNoButton =
    "InputController - Trying to get input from InputManager with no button defined.";

class InputControllerTest : public ::testing::Test {
protected:
    // 0 makes axes read the platform input whatever machine runs the tests; the phone test sets 1
    // for itself. The switch is static, so TearDown has to change it back or it would reach other
    // tests.
    void SetUp() override { InputController::forcePhoneForTests(0); }
    void TearDown() override { InputController::forcePhoneForTests(-1); }
    // Fed input shows from the next frame.
    void frame() { engine.runFrame(0.02f); }

    Engine engine;
    // Only a home for the probe components; it is not loaded through the SceneManager.
    Scene scene{"S"};
};

TEST_F(InputControllerTest, ButtonFollowsItsSource) {
    ReflectProbe* panel = scene.createObject("Panel")->AddComponent<ReflectProbe>();
    panel->GearDown = true;
    InputFeed::setButton("Fire1", true);
    frame();

    // Settings the chosen source should ignore are often given the opposite value, so reading the
    // wrong source fails the case. For instance, the platform button that is not held has its
    // manual flag set, and tilt gets a held button and a true field.
    struct Case {
        const char* what;
        Source source;
        bool invert;
        const char* button;
        bool manual;
        const char* field;
        bool expected;
    };
    // Count is an int holding 0, and it reads as false just like a missing field or no field name.
    // Invert is applied last, which is why tilt, never pressed, reads true when inverted.
    const Case cases[] = {
        {"manual pressed", Source::Manual, false, "", true, "", true},
        {"manual inverted", Source::Manual, true, "", true, "", false},
        {"platform button held", Source::InputManager, false, "Fire1", false, "", true},
        {"platform button not held", Source::InputManager, false, "Fire2", true, "", false},
        {"tilt never presses", Source::Tilt, false, "Fire1", true, "GearDown", false},
        {"tilt inverted", Source::Tilt, true, "", false, "", true},
        {"reflected true bool", Source::Reflected, false, "Fire1", false, "GearDown", true},
        {"reflected int field", Source::Reflected, false, "", true, "Count", false},
        {"reflected missing field", Source::Reflected, false, "", true, "NoSuchField", false},
        {"reflected no field name", Source::Reflected, false, "", true, "", false},
    };
    for (const Case& c : cases) {
        // A new controller for each case, so no press edge carries over from the one before.
        InputController in;
        in.Source = c.source;
        in.Invert = c.invert;
        in.ButtonName = c.button;
        in.ManualButtonPressed = c.manual;
        in.ReflectedComponent = panel;
        in.ReflectedFieldName = c.field;
        EXPECT_EQ(in.GetButton(), c.expected) << c.what;
    }

    // Source switching on one instance, and the reflected field read live.
    InputController in;
    in.ReflectedComponent = panel;
    in.ReflectedFieldName = "GearDown";
    in.ButtonName = "Fire2";
    // The source has not been set yet, and by default it is the platform button; Fire2 is not
    // held, so the true field is not looked at.
    EXPECT_FALSE(in.GetButton());
    in.SetInputSource(Source::Reflected);
    EXPECT_TRUE(in.GetButton());
    panel->GearDown = false;
    EXPECT_FALSE(in.GetButton());
    // Without a component the read is false even though the field is set back to true on the next
    // line.
    in.ReflectedComponent = nullptr;
    panel->GearDown = true;
    EXPECT_FALSE(in.GetButton());
}

// The edge is worked out after inversion: holding the button reads as up, and letting it go reads
// as a new press.
TEST_F(InputControllerTest, EdgeIsSeenOnceAndInvertMovesItToTheRelease) {
    InputController in;
    in.ButtonName = "Fire1";
    in.Invert = true;
    InputFeed::setButton("Fire1", true);
    frame();
    EXPECT_FALSE(in.GetButton());
    EXPECT_FALSE(in.GetButtonPressed());

    InputFeed::setButton("Fire1", false);
    frame();
    EXPECT_TRUE(in.GetButtonPressed());  // the release is the inverted press
    // The flag keeps the result of the latest read. The GetButton that follows works out the edge
    // again, finds the button already down and clears the flag, so reading twice in a frame loses
    // the press.
    EXPECT_TRUE(in.ButtonWasPressedThisFrame);
    // A second read in the same frame no longer sees the edge.
    EXPECT_TRUE(in.GetButton());
    EXPECT_FALSE(in.ButtonWasPressedThisFrame);
    EXPECT_FALSE(in.GetButtonPressed());
}

TEST_F(InputControllerTest, MissingNamesWarnAndReadNothing) {
    LogCapture log;
    InputController in;
    EXPECT_FALSE(in.GetButton());
    EXPECT_EQ(log.lines, std::vector<std::string>{kNoButton});
    log.clear();
    EXPECT_EQ(in.GetAxisInput(), 0.0f);
    // GetAxisInput logs its own line both before and after the warning, while the Y variant logs
    // the warning alone.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Input Here", kNoAxis, "Input Here"}));
    EXPECT_EQ(log.levels[1], LogLevel::Warning);
    log.clear();
    EXPECT_EQ(in.GetAxisInput_Y(), 0.0f);
    EXPECT_EQ(log.lines, std::vector<std::string>{kNoAxis});
}

TEST_F(InputControllerTest, AxisReadsThePlatformAxisWhateverTheSource) {
    InputFeed::setAxis("Pitch", 0.6f);
    InputFeed::setAxis("Big", -3.0f);
    frame();
    LogCapture log;
    InputController in;
    in.AxisName = "Pitch";
    in.Source = Source::Manual;
    // This value must not show up in any result: axis reads use the platform axis even with the
    // source set to Manual.
    in.ManualInput = -0.9f;
    EXPECT_FLOAT_EQ(in.GetAxisInput(), 0.6f);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Input Here"});
    in.Invert = true;
    EXPECT_FLOAT_EQ(in.GetAxisInput_Y(), -0.6f);
    in.AxisName = "Big";
    // -3 is first limited to -1 and then turned into 1.
    EXPECT_EQ(in.GetAxisInput_Z(), 1.0f);  // clamped, then inverted
}

TEST_F(InputControllerTest, OnThePhoneAxesReadTheAccelerometer) {
    InputController::forcePhoneForTests(1);
    // Each component tests a different rule: x passes unchanged, y is shifted, and z lies outside
    // the range and is limited to -1.
    InputFeed::setAcceleration(Vector3(0.3f, -0.9f, -2.0f));
    frame();
    InputController in;
    in.AxisName = "Pitch";  // ignored on the phone
    LogCapture log;
    EXPECT_FLOAT_EQ(in.GetAxisInput(), 0.3f);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Input Here"});
    // -0.9 + 0.5 = -0.4, the same shift the tilt readout applies.
    EXPECT_FLOAT_EQ(in.GetAxisInput_Y(), -0.4f);  // y + 0.5
    EXPECT_EQ(in.GetAxisInput_Z(), -1.0f);
    in.Invert = true;
    EXPECT_FLOAT_EQ(in.GetAxisInput(), -0.3f);
}

TEST_F(InputControllerTest, ManualValueIsClampedAndWarnsOutsideManualMode) {
    LogCapture log;
    InputController in;
    // The value is stored despite the warning, limited from 4 to 1; the mode only decides whether
    // the warning is logged.
    in.SetManualInputMinusOneToOne(4.0f);
    EXPECT_EQ(in.ManualInput, 1.0f);
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "InputController - Setting manual input when not in manual input mode."});
    log.clear();
    in.SetInputSource(Source::Manual);
    in.SetManualInputMinusOneToOne(-0.25f);
    EXPECT_EQ(in.ManualInput, -0.25f);
    EXPECT_TRUE(log.lines.empty());
    in.SetManualInputButtonPressed(true);
    // A new controller starts with the button up, so the first read after setting the flag counts
    // as a press.
    EXPECT_TRUE(in.GetButtonPressed());
}

// Returns false for a parse failure as well as a build failure; error then holds the message of
// the step that failed.
bool buildScene(const std::string& text, Scene& scene, std::string& error) {
    Json doc;
    return SceneLoader::parse(text, "cockpit.json", doc, error) &&
           SceneLoader::build(doc, "cockpit.json", scene, error);
}

// Wing comes before the Panel it refers to, so the path can be resolved only once all objects
// exist.
TEST_F(InputControllerTest, SceneFileWiresAReflectedSource) {
    std::string error;
    ASSERT_TRUE(buildScene(R"({"objects": [
        {"name": "Wing", "components": [{"type": "ReflectProbe", "input": {
            "Source": "Reflected", "Invert": true,
            "ReflectedComponent": "Panel", "ReflectedFieldName": "GearDown"}}]},
        {"name": "Panel", "components": [{"type": "ReflectProbe", "GearDown": true}]}
    ]})",
                           scene, error))
        << error;
    auto* wing = scene.findByPath("Wing")->GetComponent<ReflectProbe>();
    auto* panel = scene.findByPath("Panel")->GetComponent<ReflectProbe>();
    EXPECT_EQ(wing->input.Source, Source::Reflected);
    EXPECT_EQ(wing->input.ReflectedComponent, panel);
    EXPECT_FALSE(wing->input.GetButton());  // inverted
    // The controller reads the panel's field live, so changing it turns the inverted result around
    // without reloading.
    panel->GearDown = false;
    EXPECT_TRUE(wing->input.GetButton());

    Json written = FieldCodec<InputController>::write(wing->input);
    EXPECT_EQ(written["ReflectedComponent"], "Panel");
    // The scene text gave no component type; the writer adds it, so the saved reference says which
    // component on Panel is meant.
    EXPECT_EQ(written["ReflectedComponentType"], "ReflectProbe");
    EXPECT_EQ(written["Source"], "Reflected");
}

TEST_F(InputControllerTest, SceneFileRefusesBadSettings) {
    // In order: an unknown source, a misspelled key, a number where a bool is required, a path
    // that leads nowhere, and a string in place of the whole object.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Source": "Joystick"})", "Source"},
        {R"({"AxisNam": "Vertical"})", "AxisNam"},
        {R"({"Invert": 1})", "Invert"},
        {R"({"ReflectedComponent": "Nowhere"})", "ReflectedComponent"},
        {R"("Vertical")", "expected an object"},
    };
    for (const auto& [input, expected] : cases) {
        Scene s("Bad");
        std::string error;
        std::string text =
            std::string(
                R"({"objects": [{"name": "Wing", "components": [{"type": "ReflectProbe", "input": )") +
            input + "}]}]}";
        EXPECT_FALSE(buildScene(text, s, error)) << input;
        // buildScene would also fail on broken JSON, so the expected fragment is what shows that
        // the right setting was refused.
        EXPECT_NE(error.find(expected), std::string::npos) << input << " -> " << error;
    }
}

}  // namespace
}  // namespace sky::test
