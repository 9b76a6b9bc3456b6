// The desktop settings file and the emulated tilt.
#include <gtest/gtest.h>

#include <cmath>

#include <SDL.h>

#include "engine/input/InputState.h"
#include "engine/render/DesktopControls.h"
#include "engine/render/DesktopSettings.h"
#include "engine/render/Window.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace sky {
namespace {

// Settings keep targets and gamepad bindings in tables with one slot per action, so the
// enumerator's value serves as the index.
int idx(DesktopAction a) { return static_cast<int>(a); }

TEST(DesktopSettings, AFileNoReaderCanTakeKeepsEveryDefaultWithOneWarning) {
    // The brackets balance, so depth is the only fault in this text. The first one stands at
    // column 20, already two objects deep, so the one at column 118 is the 99th and opens level
    // 101, the first past the limit of 100.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    struct Case {
        std::string text;
        // A piece of the expected warning, matched as a substring. The column is where reading
        // stopped: 26 is the last digit of 1e400, and 16 on the second line is the brace after the
        // stray comma.
        const char* says;
    } cases[] = {
        {"{\"keys\": {\"brake\": " + deep + "}}",
         "line 1, column 118: arrays and objects nested deeper than 100 levels"},
        {"{\"window\": {\"width\": 1e400}}", "line 1, column 26: a number beyond the range of a double"},
        {"{\"window\": \n {\"width\": 800,}}", "not valid JSON at line 2, column 16"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        const DesktopSettings s = DesktopSettings::parse(c.text, warnings);
        ASSERT_EQ(warnings.size(), 1u) << c.says;
        EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("all defaults are used"), std::string::npos) << warnings[0];
        // The third text gives a width of 800 before its fault, so 1280 here shows that nothing
        // read ahead of an error is applied.
        EXPECT_EQ(s.width, 1280);
    }
}

TEST(DesktopSettings, DefaultsFollowTheDocumentedMapping) {
    const DesktopSettings s;
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 720);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.vsync);
    struct Want {
        KeyCode key;
        DesktopAction action;
    };
    // Each of these keys must lead to exactly one action, so binding one of them to a second
    // action by default fails the size check below.
    for (const Want& w : {Want{KeyCode::LeftArrow, DesktopAction::TiltLeft}, Want{KeyCode::UpArrow, DesktopAction::TiltForward},
                          Want{KeyCode::W, DesktopAction::ThrottleUp}, Want{KeyCode::S, DesktopAction::ThrottleDown},
                          Want{KeyCode::A, DesktopAction::YawLeft}, Want{KeyCode::D, DesktopAction::YawRight},
                          Want{KeyCode::Space, DesktopAction::Brake}, Want{KeyCode::B, DesktopAction::AirBrakes},
                          Want{KeyCode::C, DesktopAction::Camera}, Want{KeyCode::E, DesktopAction::EngineStart},
                          Want{KeyCode::G, DesktopAction::Gear}, Want{KeyCode::Escape, DesktopAction::Back},
                          Want{KeyCode::P, DesktopAction::Pause}, Want{KeyCode::F11, DesktopAction::Fullscreen},
                          Want{KeyCode::F12, DesktopAction::Screenshot}}) {
        const auto acts = s.actionsFor(w.key);
        // Stops the test when the list is empty, since the next line reads its first element.
        ASSERT_EQ(acts.size(), 1u) << keyCodeName(w.key);
        EXPECT_EQ(acts[0], w.action) << keyCodeName(w.key);
    }
    // Q has no binding of its own, so Ctrl+Q has to be recognised by the controls and not through
    // this table.
    EXPECT_TRUE(s.actionsFor(KeyCode::Q).empty());
    EXPECT_EQ(s.targets[idx(DesktopAction::Brake)].by, ElementSelector::By::Tag);
    EXPECT_EQ(s.targets[idx(DesktopAction::Brake)].value, "Brake");
    EXPECT_EQ(s.targets[idx(DesktopAction::Camera)].value, "Set_Cam");
    EXPECT_EQ(s.targets[idx(DesktopAction::EngineStart)].value, "EngineStart_Down");
    EXPECT_EQ(s.targets[idx(DesktopAction::Gear)].value, "Call_LandGears");
    EXPECT_EQ(s.targets[idx(DesktopAction::ThrottleUp)].by, ElementSelector::By::Tag);
    EXPECT_EQ(s.targets[idx(DesktopAction::ThrottleUp)].value, "Throttle");
}

TEST(DesktopSettings, FileOverridesWhatItNamesAndKeepsTheRest) {
    std::vector<std::string> warn;
    const DesktopSettings s = DesktopSettings::parse(R"({
        "window": {"width": 1024, "height": 768, "fullscreen": true},
        "tilt": {"degrees": 20, "invertPitch": true, "keyRampSeconds": 0.5},
        "keys": {"brake": ["B", "Return"], "airBrakes": "V"},
        "gamepad": {"camera": "b"},
        "targets": {"throttle": {"path": "HUD/Lever"}, "pause": {"call": "Pause_In2"}}
    })", warn);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(warn.empty()) << warn.front();
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_TRUE(s.fullscreen);
    // The window object is named but vsync inside it is not: defaults are kept field by field, not
    // section by section.
    EXPECT_TRUE(s.vsync);
    EXPECT_FLOAT_EQ(s.tiltDegrees, 20);
    EXPECT_FLOAT_EQ(s.tiltKeyRampSeconds, 0.5f);
    EXPECT_FLOAT_EQ(s.tiltEaseSeconds, 0.25f) << "not named: the default stays";
    EXPECT_TRUE(s.invertPitch);
    EXPECT_EQ(s.actionsFor(KeyCode::Return), std::vector<DesktopAction>{DesktopAction::Brake});
    // B belongs to the air brakes by default. It yields the brake alone here because the file
    // moves the air brakes to V; had they kept B, two actions would come back.
    EXPECT_EQ(s.actionsFor(KeyCode::B), std::vector<DesktopAction>{DesktopAction::Brake});
    EXPECT_EQ(s.actionsFor(KeyCode::V), std::vector<DesktopAction>{DesktopAction::AirBrakes});
    // A key list in the file replaces the default keys and does not add to them, so Space no
    // longer brakes.
    EXPECT_TRUE(s.actionsFor(KeyCode::Space).empty());
    EXPECT_EQ(s.gamepad[idx(DesktopAction::Camera)], "b");
    // The file has a single throttle target, and it must reach the throttle-down action as well as
    // being accepted by name.
    EXPECT_EQ(s.targets[idx(DesktopAction::ThrottleDown)].by, ElementSelector::By::Path);
    EXPECT_EQ(s.targets[idx(DesktopAction::ThrottleDown)].value, "HUD/Lever");
    EXPECT_EQ(s.targets[idx(DesktopAction::Pause)].value, "Pause_In2");
}

TEST(DesktopSettings, BadEntriesAreReportedAndTheirDefaultsKept) {
    std::vector<std::string> warn;
    const DesktopSettings s = DesktopSettings::parse(R"({
        "window": {"width": 5, "vsync": "yes"},
        "tilt": {"degrees": 400},
        "keys": {"brake": ["NoSuchKey"], "fly": ["F"]},
        "targets": {"brake": {"near": "x"}}
    })", warn);
    // One warning for each bad entry: width, vsync, degrees, the unknown key name, the unknown
    // action and the unknown selector kind.
    EXPECT_EQ(warn.size(), 6u);
    EXPECT_EQ(s.width, 1280);
    EXPECT_TRUE(s.vsync);
    EXPECT_FLOAT_EQ(s.tiltDegrees, 30);
    // When the only key listed for an action is unknown, the action keeps its default key and is
    // not left unbound.
    EXPECT_EQ(s.actionsFor(KeyCode::Space), std::vector<DesktopAction>{DesktopAction::Brake});
    EXPECT_EQ(s.targets[idx(DesktopAction::Brake)].value, "Brake");
    // Emptied before each further call so that the count belongs to that call alone.
    warn.clear();
    DesktopSettings::parse("not json", warn);
    EXPECT_EQ(warn.size(), 1u);
    warn.clear();
    DesktopSettings::load("/nonexistent/desktop.json", warn);  // no file: defaults, quietly
    EXPECT_TRUE(warn.empty());
}

TEST(DesktopControls, EmulatedTiltReadsBackAsTheSameAngles) {
    // The device-tilt reader measures roll as atan2(x, -y) and pitch as
    // atan2(z, -y): a held key must read as exactly the tilt it asks for.
    const float deg = 180.0f / 3.14159265f;
    struct Case {
        float roll, pitch;
    };
    // The last case tilts both ways at once, which turning by one angle after the other would get
    // wrong. For roll 20 and pitch -15 the vector is (tan 20, -1, tan -15) = (0.364, -1, -0.268),
    // scaled to unit length: about (0.332, -0.911, -0.244).
    for (const Case c : {Case{0, 0}, Case{25, 0}, Case{-12.5f, 0}, Case{0, 30}, Case{20, -15}}) {
        const Vector3 a = DesktopControls::accelerationFor({c.roll, c.pitch});
        // Tilting only turns gravity, so the length has to stay at one whatever the angles.
        EXPECT_NEAR(a.magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(std::atan2(a.x, -a.y) * deg, c.roll, 1e-3f);
        // Tilting forward reads as a positive pitch, which the pilot turns into nose down.
        EXPECT_NEAR(std::atan2(a.z, -a.y) * deg, c.pitch, 1e-3f);
    }
    EXPECT_EQ(DesktopControls::accelerationFor({0, 0}), Vector3(0, -1, 0));
}

// The keys a page needs reach the game from the gamepad too, the window's
// focus reaches it, and Ctrl+Q asks to quit. (No window needs to be open:
// none of these events draws.)
TEST(DesktopControls, GamepadAndWindowEventsReachTheGameAsItsKeysAndFocus) {
    Window window;
    DesktopControls controls(window, DesktopSettings());
    // The input state is shared by the whole process, so it is reset here and again at the end to
    // keep keys and focus from leaking between tests.
    InputState& in = InputState::get();
    in.reset();
    auto pad = [&](int button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(button);
        controls.handle(e);
    };
    const struct {
        int button;
        KeyCode key;
    } cases[] = {{SDL_CONTROLLER_BUTTON_A, KeyCode::Return},
                 {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape},
                 {SDL_CONTROLLER_BUTTON_START, KeyCode::P},  // the game's pause key, both ways
                 {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DownArrow},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        pad(c.button, true);
        // The press is read after a frame has advanced, and down is checked on that first frame,
        // as it marks the press itself while held lasts.
        in.advanceFrame(0.016f);
        EXPECT_TRUE(in.key(c.key).down);
        pad(c.button, false);
        // Two frames pass after the release before held is read, so each case also starts with the
        // key of the one before let go.
        in.advanceFrame(0.016f);
        in.advanceFrame(0.016f);
        EXPECT_FALSE(in.key(c.key).held);
    }

    // The stick moves the focus once past half way, not on every small push.
    auto stick = [&](int axis, int value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value);
        controls.handle(e);
        // Each movement gets a frame of its own, so the checks that follow see the effect of that
        // one position.
        in.advanceFrame(0.016f);
    };
    // Full deflection is 32767, so 12000 is about 0.37 and must not press, while 30000 is about
    // 0.92 and must. 16000, about 0.49, keeps a key that is already held, so a stick trembling
    // near the half does not repeat the press.
    stick(SDL_CONTROLLER_AXIS_LEFTX, 12000);
    EXPECT_FALSE(in.key(KeyCode::RightArrow).held);
    stick(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_TRUE(in.key(KeyCode::RightArrow).down);
    stick(SDL_CONTROLLER_AXIS_LEFTX, 16000);  // between the two thresholds: still held
    EXPECT_TRUE(in.key(KeyCode::RightArrow).held);
    stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_FALSE(in.key(KeyCode::RightArrow).held);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    controls.handle(focus);
    in.advanceFrame(0.016f);
    EXPECT_TRUE(in.focusLost());
    EXPECT_FALSE(in.focused());

    // The B button sent Escape earlier and the focus was just lost; neither may count as asking to
    // quit.
    EXPECT_FALSE(controls.quitRequested());
    // Only the scancode is filled in and the modifier field stays zero, so Ctrl has to be known
    // from its own key-down event, which must therefore come before that of Q.
    auto key = [&](SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        controls.handle(e);
    };
    key(SDL_SCANCODE_Q, true);  // Q alone is no way out
    key(SDL_SCANCODE_Q, false);
    EXPECT_FALSE(controls.quitRequested());
    key(SDL_SCANCODE_LCTRL, true);
    key(SDL_SCANCODE_Q, true);
    EXPECT_TRUE(controls.quitRequested());
    // Ctrl and Q are still down and the focus is still lost at this point; the reset clears that
    // for the next test.
    in.reset();
}

// W and S move whichever throttle control is on the screen, the arcade lever
// (a scroll bar) or the wing-element panel's slider, and Space touches
// whichever brake button is: they are found by their tags.
TEST(DesktopControls, ThrottleAndBrakeKeysWorkWhicheverPanelIsOnTheScreen) {
    // Two panels carry the same Throttle and Brake tags, and one starts inactive. The rudder is a
    // slider without a tag, there to catch a search that goes by component type.
    const std::string scene = R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
        {"name": "Cockpit", "children": [
          {"name": "Lever", "tag": "Throttle", "components": [{"type": "UiRect", "size": [90, 360]}, {"type": "Image"},
            {"type": "Scrollbar"}]},
          {"name": "Brake", "tag": "Brake", "position": [300, -200, 0], "components": [
            {"type": "UiRect", "size": [140, 140]}, {"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Rudder", "components": [{"type": "UiRect", "size": [400, 60]}, {"type": "Image"},
          {"type": "Slider", "minValue": 0, "maxValue": 2, "value": 1}]},
        {"name": "Panel", "active": false, "children": [
          {"name": "Slider", "tag": "Throttle", "components": [{"type": "UiRect", "size": [100, 400]}, {"type": "Image"},
            {"type": "Slider", "minValue": 0, "maxValue": 10}]},
          {"name": "Brake", "tag": "Brake", "position": [-300, -200, 0], "components": [{"type": "UiRect", "size": [170, 110]},
            {"type": "Image"}, {"type": "Button"}]}]}]}]})";
    Engine engine;
    std::string error;
    // The text is captured by value because the builder is handed to a manager that outlives this
    // function's locals. Parsing comes first, as building reads the document it fills, and a
    // failure there skips the build.
    SceneManager::get().registerBuilder("Throttles", [scene](Scene& s, std::string& e) {
        Json doc;
        return SceneLoader::parse(scene, "throttles.json", doc, e) &&
               SceneLoader::build(doc, "throttles.json", s, e);
    });
    ASSERT_TRUE(SceneManager::get().loadNow("Throttles", error)) << error;
    // Looks the path up in the active scene on each call. It also reaches objects that are
    // inactive, as the panel is at first.
    auto find = [](const char* path) { return SceneManager::get().activeScene()->findByPath(path); };
    GameObject* panel = find("Canvas/Panel");
    auto* lever = find("Canvas/Cockpit/Lever")->GetComponent<Scrollbar>();
    auto* rudder = find("Canvas/Rudder")->GetComponent<Slider>();
    auto* slider = find("Canvas/Panel/Slider")->GetComponent<Slider>();
    ASSERT_TRUE(lever && rudder && panel && slider);

    Window window;
    DesktopControls controls(window, DesktopSettings());
    // Holds a key for a given time without running an engine frame: update moves the control by
    // the seconds passed. The closing update of zero seconds takes in the release without moving
    // anything further.
    auto hold = [&](SDL_Scancode sc, float seconds) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        controls.handle(e);
        controls.update(seconds);
        e.type = SDL_KEYUP;
        controls.handle(e);
        controls.update(0.0f);
    };
    // A button's pressed state is worked out by the interface during a frame, so this runs the
    // engine where hold does not.
    auto brakeHeld = [&](const char* path) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        controls.handle(e);
        engine.runFrame(0.02f);
        // Saved before the release is sent, since the frames after it let the button go again.
        const bool held = find(path)->GetComponent<Selectable>()->isPressed();
        e.type = SDL_KEYUP;
        controls.handle(e);
        engine.runFrame(0.02f);
        engine.runFrame(0.02f);
        return held;
    };
    hold(SDL_SCANCODE_W, 0.5f);  // 0.6 of the travel a second
    // 0.6 a second for half a second is 0.3 of the travel, and the scroll bar's value runs from 0
    // to 1.
    EXPECT_NEAR(lever->value(), 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(rudder->value(), 1.0f) << "the rudder slider is no throttle";
    EXPECT_TRUE(brakeHeld("Canvas/Cockpit/Brake"));

    find("Canvas/Cockpit")->SetActive(false);  // a wing-element aircraft: the panel instead
    panel->SetActive(true);
    hold(SDL_SCANCODE_W, 1.0f);
    // The speed is a share of the control's range: 0.6 x 1 s x 10 = 6. Half a second of S then
    // takes off 3.
    EXPECT_NEAR(slider->value(), 6.0f, 1e-3f);
    hold(SDL_SCANCODE_S, 0.5f);
    EXPECT_NEAR(slider->value(), 3.0f, 1e-3f);
    // The lever carries the tag too but is now inactive, so it must stay where the first press
    // left it.
    EXPECT_NEAR(lever->value(), 0.3f, 1e-4f);
    EXPECT_TRUE(brakeHeld("Canvas/Panel/Brake"));
    InputState::get().reset();
}

}  // namespace
}  // namespace sky
