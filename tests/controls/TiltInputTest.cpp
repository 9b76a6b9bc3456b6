/*
 * Checks the path from a fed gravity reading to a named virtual axis, and the control point that
 * opens the controls. The tilt fixture loads a small scene, feel() sets the acceleration and runs
 * one frame, and the axis is then read back from the static registry. Roll needs the controls flag
 * plus height or speed, while pitch needs the flag alone. Registry and flag outlive a scene, so
 * setup clears the registry and the tests put the flag in a known state. Full tilt is 25 degrees,
 * so 12.5 reads 0.5.
 */
#include "controls/TiltInput.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

#include <cmath>

#include "Fakes.h"
#include "LogCapture.h"
#include "controls/ControlPoint.h"
#include "controls/CrossPlatformInputManager.h"
#include "engine/input/InputFeed.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace sky::test {
namespace {

using Registry = CrossPlatformInputManager;
using Mapping = TiltInput::AxisMapping::MappingType;

constexpr float kDeg = 3.14159265358979f / 180.0f;

// Gravity in device axes for the phone turned clockwise (steering right) by
// `roll` degrees and tipped forward over its screen by `pitch` degrees.
Vector3 tilted(float roll, float pitch) {
    float r = roll * kDeg, p = pitch * kDeg;
    // Pitch scales x and y by the same cos(p), so it cancels out of the roll angle atan2(x, -y).
    // For example, tilted(12.5, 0) is about (0.216, -0.976, 0), which gives 12.5 degrees back.
    return Vector3(std::sin(r) * std::cos(p), -std::cos(r) * std::cos(p), std::sin(p));
}

// The two tilt sources the gameplay scene holds, and an aeroplane that is
// already high and fast unless a test says otherwise.
class TiltTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::Clear();
        ControlPoint::EnableControls = true;
        // The builder captures this fixture and fills its pointers while loadNow runs, so it is
        // registered anew for each test and the pointers are valid once SetUp returns.
        SceneManager::get().registerBuilder("Tilt", [this](Scene& s, std::string&) {
            plane = s.createObject("Plane")->AddComponent<FakeAeroplane>();
            plane->Altitude = 500;
            plane->ForwardSpeed = 150;
            roll = addSource(s, "Roll", "Mouse X", TiltInput::AxisOptions::ForwardAxis);
            pitch = addSource(s, "Pitch", "Mouse Y", TiltInput::AxisOptions::SidewaysAxis);
            return true;
        });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("Tilt", error)) << error;
    }
    void TearDown() override {
        SceneManager::get().unloadAll();
        Registry::Clear();
        // The flag is static, so it is closed again here to keep an open gate from leaking into
        // the next test.
        ControlPoint::EnableControls = false;
    }

    // Settings go in before the source wakes, as a scene file's would.
    static TiltInput* addSource(Scene& s, const char* name, const char* axis, TiltInput::AxisOptions around,
                                Mapping mapping = Mapping::NamedAxis) {
        GameObject* o = s.createObject(name);
        o->SetActive(false);
        TiltInput* t = o->AddComponent<TiltInput>();
        // The mapping decides how the angle is published: NamedAxis writes to the registry axis
        // called axisName, while the pointer test passes MousePositionY with an empty name.
        t->mapping.type = mapping;
        t->mapping.axisName = axis;
        t->tiltAroundAxis = around;
        o->SetActive(true);
        return t;
    }
    // Feeds the reading and runs the frame that sees it.
    void feel(Vector3 g) {
        InputFeed::setAcceleration(g);
        engine.runFrame(0.02f);
    }
    static float rollAxis() { return Registry::GetAxis("Mouse X"); }
    static float pitchAxis() { return Registry::GetAxis("Mouse Y"); }

    Engine engine;
    FakeAeroplane* plane = nullptr;
    TiltInput* roll = nullptr;
    TiltInput* pitch = nullptr;
};

TEST_F(TiltTest, ReadingsMapToAxesWithTheGatesOpen) {
    struct Case {
        const char* what;
        Vector3 g;
        float roll, pitch;
    };
    // Angles are divided by 25 and clamped: -6.25 gives -0.25, and 40 would give 1.6 but stops at
    // 1. Lying face up is a pitch of atan2(-1, 0), or -90 degrees, hence -1, while roll has no
    // sideways part and stays 0.
    const Case cases[] = {
        {"upright, at rest", Vector3(0, -1, 0), 0, 0},
        {"lying face up", Vector3(0, 0, -1), 0, -1},
        {"steered right 12.5", tilted(12.5f, 0), 0.5f, 0},
        {"steered left 6.25", tilted(-6.25f, 0), -0.25f, 0},
        {"steered past full tilt", tilted(40, 0), 1, 0},
        {"tipped forward 12.5: nose down", tilted(0, 12.5f), 0, 0.5f},
        {"tipped back 30: full climb", tilted(0, -30), 0, -1},
        {"no reading at all", Vector3(0, 0, 0), 0, 0},
    };
    for (const Case& c : cases) {
        feel(c.g);
        EXPECT_NEAR(rollAxis(), c.roll, 1e-5f) << c.what;
        EXPECT_NEAR(pitchAxis(), c.pitch, 1e-5f) << c.what;
    }
    // At rest the axes are exactly level, which the pilot reads as "hold level".
    feel(Vector3(0, -1, 0));
    EXPECT_EQ(rollAxis(), 0.0f);
    EXPECT_EQ(pitchAxis(), 0.0f);
}

TEST_F(TiltTest, GatesHoldTheAxesAtExactlyZero) {
    const Vector3 g = tilted(12.5f, 12.5f);
    struct Case {
        const char* what;
        bool controls;
        float altitude, speed;
        bool rollOpen, pitchOpen;
    };
    // The rows sit on the edges of the roll gate. Height must exceed 170, so 170 itself does not
    // open it and 170.5 does; speed opens it from exactly 100, and 99.9 falls short. Pitch follows
    // the controls flag alone.
    const Case cases[] = {
        {"before the control point", false, 500, 150, false, false},
        {"low and slow", true, 170, 99.9f, false, true},
        {"fast enough", true, 170, 100, true, true},
        {"high enough", true, 170.5f, 0, true, true},
    };
    for (const Case& c : cases) {
        ControlPoint::EnableControls = c.controls;
        plane->Altitude = c.altitude;
        plane->ForwardSpeed = c.speed;
        feel(g);
        // The open checks use a loose bound because the combined tilt does not read the same on
        // both axes: roll is 0.5, but pitch is atan2(sin p, cos r * cos p), about 12.8 degrees or
        // 0.51. The shut checks demand exact zero.
        if (c.rollOpen)
            EXPECT_GT(rollAxis(), 0.4f) << c.what;
        else
            EXPECT_EQ(rollAxis(), 0.0f) << c.what;
        if (c.pitchOpen)
            EXPECT_GT(pitchAxis(), 0.4f) << c.what;
        else
            EXPECT_EQ(pitchAxis(), 0.0f) << c.what;
    }
    // No aeroplane at all: roll stays closed.
    plane->gameObject()->SetActive(false);  // still found: inactive planes count
    // The last row left the aeroplane at 170.5 with no speed, so roll is open here by height alone
    // and closes only once the object is gone.
    feel(g);
    EXPECT_GT(rollAxis(), 0.4f);
    Destroy(plane->gameObject());
    engine.runFrame(0.02f);
    feel(g);
    EXPECT_EQ(rollAxis(), 0.0f);
}

// The source keeps the last reading's atan2 and asks a gate only when the
// angle is not +0: over readings that come back, change and repeat, with the
// gates open and shut and several offsets, every angle must be the full
// working's to the bit.
TEST_F(TiltTest, KeptTurnAndLateGateGiveTheFullWorkingsAngles) {
    // A plain reference without any kept state, so a stale angle inside the source shows up as a
    // difference.
    auto full = [](const TiltInput& t, Vector3 a, bool gateOpen) {
        if (a.x == 0.0f && a.y == 0.0f && a.z == 0.0f) return 0.0f;
        // Negating a y of +0 would give -0, and atan2(0, -0) is pi. Lying face up would then read
        // as a roll of 180 degrees instead of 0.
        float down = a.y == 0.0f ? 0.0f : -a.y;
        if (!gateOpen) return 0.0f;
        const float across = t.tiltAroundAxis == TiltInput::AxisOptions::ForwardAxis ? a.x : a.z;
        return std::atan2(across, down) * Mathf::Rad2Deg + t.centreAngleOffset;
    };
    // Neighbouring repeats exercise a kept result, and returning values such as upright check that
    // it is replaced in between. The NaN reading is followed by a normal one, so it must not
    // stick.
    const Vector3 readings[] = {Vector3(0, -1, 0), Vector3(0, -1, 0),  tilted(12.5f, 0),   tilted(12.5f, 0),
                                tilted(0, -30),    Vector3(0, -1, 0),  Vector3(-0.0f, -1, -0.0f),
                                Vector3(0, 0, -1), Vector3(0, 1, 0),   Vector3(0.2f, 0, 0), Vector3(0, 0, 0),
                                tilted(-6.25f, 3), Vector3(std::nanf(""), -1, 0), tilted(-6.25f, 3)};
    // The sign of a zero offset matters to the bits: -0 plus -0 stays -0, but -0 plus +0 becomes
    // +0.
    const float offsets[] = {0.0f, -0.0f, 12.5f};
    struct Gate {
        bool controls;
        // In order, the gates have both sources open, roll shut with pitch open, and both shut by
        // the flag despite height and speed.
        float altitude, speed;
    } gates[] = {{true, 500, 150}, {true, 0, 0}, {false, 500, 150}};
    int checked = 0;
    for (const Gate& g : gates) {
        ControlPoint::EnableControls = g.controls;
        plane->Altitude = g.altitude;
        plane->ForwardSpeed = g.speed;
        const bool rollOpen = g.controls && (g.altitude > 170 || g.speed >= 100);
        for (float offset : offsets) {
            roll->centreAngleOffset = pitch->centreAngleOffset = offset;
            for (Vector3 a : readings) {
                // Calls the sources directly, without a frame, so the same two objects carry their
                // kept state through all the gates and offsets.
                const float r = roll->measuredAngle(a), p = pitch->measuredAngle(a);
                const float wantR = full(*roll, a, rollOpen), wantP = full(*pitch, a, g.controls);
                // Bits are compared because == would accept -0 for +0 and would reject a NaN that
                // matches.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(r), std::bit_cast<std::uint32_t>(wantR)) << r << " " << wantR;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(p), std::bit_cast<std::uint32_t>(wantP)) << p << " " << wantP;
                checked += 2;
            }
        }
    }
    // Three gates, three offsets, 14 readings and two sources make 252 comparisons, so a loop that
    // skipped some would fail here.
    EXPECT_EQ(checked, 3 * 3 * 14 * 2);
}

TEST_F(TiltTest, OffsetShiftsTheCentreOnlyWhileOpen) {
    pitch->centreAngleOffset = 12.5f;
    feel(Vector3(0, -1, 0));
    // The level angle is 0, so the offset alone gives 12.5 / 25 = 0.5. Once the gate shuts, the
    // result is 0 and not the offset.
    EXPECT_NEAR(pitchAxis(), 0.5f, 1e-5f);
    ControlPoint::EnableControls = false;
    feel(Vector3(0, -1, 0));
    EXPECT_EQ(pitchAxis(), 0.0f);
}

TEST_F(TiltTest, SourceOwnsItsAxisWhileEnabled) {
    EXPECT_TRUE(Registry::AxisExists("Mouse X"));
    roll->setEnabled(false);
    EXPECT_FALSE(Registry::AxisExists("Mouse X"));
    roll->setEnabled(true);
    feel(tilted(12.5f, 0));
    EXPECT_NEAR(rollAxis(), 0.5f, 1e-5f);

    // A second source on a taken name loses, and leaving does not take the
    // first one's axis with it.
    LogCapture log;
    // The capture exists before the twin is added because the clash is logged while the source
    // wakes, before another frame runs.
    TiltInput* twin = addSource(*SceneManager::get().activeScene(), "Twin", "Mouse X",
                                TiltInput::AxisOptions::SidewaysAxis);
    EXPECT_EQ(log.count("There is already a virtual axis named Mouse X registered."), 1);
    // This reading has no z part, so the twin would write 0 if it reached the axis; 0.5 shows that
    // the first source still drives it.
    feel(tilted(12.5f, 0));
    EXPECT_NEAR(rollAxis(), 0.5f, 1e-5f);  // the twin's pitch reading went nowhere
    twin->setEnabled(false);
    EXPECT_TRUE(Registry::AxisExists("Mouse X"));
    feel(tilted(-12.5f, 0));
    EXPECT_NEAR(rollAxis(), -0.5f, 1e-5f);
}

TEST_F(TiltTest, PointerMappingScalesByScreenWidth) {
    TiltInput* pointer = addSource(*SceneManager::get().activeScene(), "Pointer", "",
                                   TiltInput::AxisOptions::SidewaysAxis, Mapping::MousePositionY);
    EXPECT_EQ(pointer->m_SteerAxis, nullptr);  // a pointer source registers no axis
    EXPECT_FALSE(Registry::AxisExists(""));
    feel(tilted(0, 12.5f));
    // The vertical pointer position is scaled by the screen's width, not its height. The tolerance
    // is wider than for axes because the value is in pixels.
    EXPECT_NEAR(Registry::mousePosition().y, 0.5f * Screen::width(), 1e-2f);
}

TEST(TiltInputFile, RefusesSettingsThatCannotWork) {
    TiltInput t;
    const TypeInfoBase* type = TypeRegistry::find("TiltInput");
    ASSERT_NE(type, nullptr);
    t.mapping.axisName = "Mouse X";
    EXPECT_EQ(type->validate(t), "");
    t.fullTiltAngle = 0;  // would read -1 with the gate shut
    EXPECT_NE(type->validate(t), "");
    // Restores a usable angle so that the next refusal can come only from the cleared name.
    t.fullTiltAngle = 25;
    t.mapping.axisName.clear();
    EXPECT_NE(type->validate(t), "");
}

// Sets a frozen aeroplane 20 units short of a trigger, so it enters only when a test moves it
// there.
class ControlPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::Clear();
        SceneManager::get().registerBuilder("Runway", [this](Scene& s, std::string&) {
            GameObject* p = s.createObject("Plane");
            p->transform()->setPosition(Vector3(0, 0, -20));
            p->AddComponent<FakeAeroplane>();
            p->AddComponent<BoxCollider>();
            body = p->AddComponent<Rigidbody>();
            body->setUseGravity(false);
            // Starts fully frozen so the test can see the control point release the constraints.
            body->setConstraints(RigidbodyConstraints::FreezeAll);
            GameObject* cp = s.createObject("ControlPoint");
            cp->AddComponent<BoxCollider>()->setIsTrigger(true);
            cp->AddComponent<ControlPoint>();
            return true;
        });
        std::string error;
        ASSERT_TRUE(SceneManager::get().loadNow("Runway", error)) << error;
    }
    void TearDown() override { SceneManager::get().unloadAll(); }

    Engine engine;
    Rigidbody* body = nullptr;
};

TEST_F(ControlPointTest, FirstFrameClosesAndPassingOpensAndFreesTheBody) {
    ControlPoint::EnableControls = true;  // left open by an earlier flight
    engine.runFrame(0.02f);
    EXPECT_FALSE(ControlPoint::EnableControls);

    LogCapture log;
    body->gameObject()->transform()->setPosition(Vector3(0, 0, 0));
    engine.runFrame(0.02f);
    // The second frame keeps the aeroplane inside the trigger, and the count of 1 below shows that
    // staying there does not log another hit.
    engine.runFrame(0.02f);
    EXPECT_EQ(log.count("--- Coontrol Point Hit Plane"), 1);
    EXPECT_TRUE(ControlPoint::EnableControls);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
}

}  // namespace
}  // namespace sky::test
