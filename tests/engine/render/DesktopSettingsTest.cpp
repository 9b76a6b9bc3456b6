// The desktop settings file and the emulated tilt.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/DesktopControls.h"
#include "engine/render/DesktopSettings.h"

namespace sky {
namespace {

int idx(DesktopAction a) { return static_cast<int>(a); }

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
    for (const Want& w : {Want{KeyCode::LeftArrow, DesktopAction::TiltLeft}, Want{KeyCode::UpArrow, DesktopAction::TiltForward},
                          Want{KeyCode::W, DesktopAction::ThrottleUp}, Want{KeyCode::S, DesktopAction::ThrottleDown},
                          Want{KeyCode::A, DesktopAction::YawLeft}, Want{KeyCode::D, DesktopAction::YawRight},
                          Want{KeyCode::Space, DesktopAction::Brake}, Want{KeyCode::B, DesktopAction::AirBrakes},
                          Want{KeyCode::C, DesktopAction::Camera}, Want{KeyCode::Escape, DesktopAction::Back},
                          Want{KeyCode::P, DesktopAction::Pause}, Want{KeyCode::F11, DesktopAction::Fullscreen},
                          Want{KeyCode::F12, DesktopAction::Screenshot}}) {
        const auto acts = s.actionsFor(w.key);
        ASSERT_EQ(acts.size(), 1u) << keyCodeName(w.key);
        EXPECT_EQ(acts[0], w.action) << keyCodeName(w.key);
    }
    EXPECT_TRUE(s.actionsFor(KeyCode::Q).empty());
    EXPECT_EQ(s.targets[idx(DesktopAction::Brake)].by, ElementSelector::By::Call);
    EXPECT_EQ(s.targets[idx(DesktopAction::Brake)].value, "Call_Break");
    EXPECT_EQ(s.targets[idx(DesktopAction::ThrottleUp)].value, "InputAxisScrollbar");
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
    EXPECT_TRUE(warn.empty()) << warn.front();
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_TRUE(s.vsync);
    EXPECT_FLOAT_EQ(s.tiltDegrees, 20);
    EXPECT_FLOAT_EQ(s.tiltKeyRampSeconds, 0.5f);
    EXPECT_FLOAT_EQ(s.tiltEaseSeconds, 0.25f) << "not named: the default stays";
    EXPECT_TRUE(s.invertPitch);
    EXPECT_EQ(s.actionsFor(KeyCode::Return), std::vector<DesktopAction>{DesktopAction::Brake});
    EXPECT_EQ(s.actionsFor(KeyCode::B), std::vector<DesktopAction>{DesktopAction::Brake});
    EXPECT_EQ(s.actionsFor(KeyCode::V), std::vector<DesktopAction>{DesktopAction::AirBrakes});
    EXPECT_TRUE(s.actionsFor(KeyCode::Space).empty());
    EXPECT_EQ(s.gamepad[idx(DesktopAction::Camera)], "b");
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
    EXPECT_EQ(warn.size(), 6u);
    EXPECT_EQ(s.width, 1280);
    EXPECT_TRUE(s.vsync);
    EXPECT_FLOAT_EQ(s.tiltDegrees, 30);
    EXPECT_EQ(s.actionsFor(KeyCode::Space), std::vector<DesktopAction>{DesktopAction::Brake});
    EXPECT_EQ(s.targets[idx(DesktopAction::Brake)].value, "Call_Break");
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
    for (const Case c : {Case{0, 0}, Case{25, 0}, Case{-12.5f, 0}, Case{0, 30}, Case{20, -15}}) {
        const Vector3 a = DesktopControls::accelerationFor({c.roll, c.pitch});
        EXPECT_NEAR(a.magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(std::atan2(a.x, -a.y) * deg, c.roll, 1e-3f);
        // Tilting forward reads as a positive pitch, which the pilot turns into nose down.
        EXPECT_NEAR(std::atan2(a.z, -a.y) * deg, c.pitch, 1e-3f);
    }
    EXPECT_EQ(DesktopControls::accelerationFor({0, 0}), Vector3(0, -1, 0));
}

}  // namespace
}  // namespace sky
