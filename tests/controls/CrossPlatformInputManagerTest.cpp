/*
 * Checks the static table of named axes and buttons against reads, writes, registration and
 * removal. Reading or writing an unknown name creates it, so the order of calls matters: a test
 * for absence has to come before the first read. A registered axis is shared with its handle, so
 * an update through the handle shows in reads by name. The longest test changes the table step by
 * step and after each step compares reads by name with the objects the table holds.
 */
#include "controls/CrossPlatformInputManager.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"

namespace sky::test {
namespace {

using Registry = CrossPlatformInputManager;

class RegistryTest : public ::testing::Test {
protected:
    // The table belongs to the process and not to the fixture, so it is emptied before and after
    // each test; otherwise names created here would exist in later tests.
    void SetUp() override { Registry::Clear(); }
    void TearDown() override { Registry::Clear(); }
};

TEST_F(RegistryTest, ReadingAnUnknownNameCreatesItAtRest) {
    // Asked before GetAxis, because the read itself creates the name.
    EXPECT_FALSE(Registry::AxisExists("Vertical"));
    EXPECT_EQ(Registry::GetAxis("Vertical"), 0.0f);
    EXPECT_TRUE(Registry::AxisExists("Vertical"));

    EXPECT_FALSE(Registry::GetButton("Fire1"));
    ASSERT_TRUE(Registry::ButtonExists("Fire1"));
    // -1 stands for never pressed; real frame numbers start from 0, which is why the press test
    // below checks for at least 0.
    EXPECT_EQ(Registry::FindButton("Fire1")->lastPressedFrame(), -1);
    // Names are case-sensitive.
    EXPECT_FALSE(Registry::AxisExists("vertical"));
}

// Each write replaces the stored value outright, with no adding up: positive, negative and zero
// leave exactly 1, -1 and 0.
TEST_F(RegistryTest, AxisWritesCreateAndOverwrite) {
    Registry::SetAxisPositive("Horizontal");
    EXPECT_EQ(Registry::GetAxis("Horizontal"), 1.0f);
    Registry::SetAxisNegative("Horizontal");
    EXPECT_EQ(Registry::GetAxis("Horizontal"), -1.0f);
    Registry::SetAxisZero("Horizontal");
    EXPECT_EQ(Registry::GetAxis("Horizontal"), 0.0f);
    Registry::SetAxis("Vertical", 1.8f);  // no clamping here; readers clamp
    EXPECT_EQ(Registry::GetAxis("Vertical"), 1.8f);
}

TEST_F(RegistryTest, ButtonPressKeepsItsFirstFrameWhileHeld) {
    Registry::SetButtonDown("Fire1");
    ASSERT_TRUE(Registry::GetButton("Fire1"));
    // This pointer is taken once and read again after the later calls, so it relies on the table
    // keeping the same button object through press and release.
    const auto* b = Registry::FindButton("Fire1");
    std::int64_t pressedAt = b->lastPressedFrame();
    EXPECT_GE(pressedAt, 0);
    Registry::SetButtonDown("Fire1");  // a second press while held
    EXPECT_EQ(b->lastPressedFrame(), pressedAt);
    Registry::SetButtonUp("Fire1");
    EXPECT_FALSE(Registry::GetButton("Fire1"));
    EXPECT_GE(b->releasedFrame(), 0);
    // Releasing a button never pressed creates it released.
    Registry::SetButtonUp("Jump");
    // Checked before GetButton, which would create the name and hide whether the release had done
    // so.
    EXPECT_TRUE(Registry::ButtonExists("Jump"));
    EXPECT_FALSE(Registry::GetButton("Jump"));
}

TEST_F(RegistryTest, DuplicateRegistrationIsLoggedAndTheFirstStays) {
    // Two separate objects with equal names, so the test can tell which one the table kept.
    auto first = std::make_shared<Registry::VirtualAxis>("Mouse X");
    auto second = std::make_shared<Registry::VirtualAxis>("Mouse X");
    LogCapture log;
    EXPECT_TRUE(Registry::RegisterVirtualAxis(first));
    EXPECT_FALSE(Registry::RegisterVirtualAxis(second));
    ASSERT_EQ(log.lines,
              std::vector<std::string>{"There is already a virtual axis named Mouse X registered."});
    EXPECT_EQ(log.levels[0], LogLevel::Error);

    first->Update(0.25f);
    // The refused axis is updated last and with another value. Reading 0.25 afterwards shows that
    // it has no link to the name.
    second->Update(-1.0f);
    EXPECT_EQ(Registry::GetAxis("Mouse X"), 0.25f);
    EXPECT_EQ(Registry::VirtualAxisReference("Mouse X"), first);
    EXPECT_TRUE(first->matchWithInputManager());

    // An axis created by a read counts as registered too.
    Registry::GetAxis("Mouse Y");
    EXPECT_FALSE(Registry::RegisterVirtualAxis(std::make_shared<Registry::VirtualAxis>("Mouse Y")));
}

TEST_F(RegistryTest, UnregisterRemovesByNameAndRefusesAMissingName) {
    auto axis = std::make_shared<Registry::VirtualAxis>("Mouse X");
    Registry::RegisterVirtualAxis(axis);
    // A value other than 0, so the last read in this test can tell a fresh axis from the removed
    // one.
    axis->Update(0.5f);
    EXPECT_TRUE(Registry::UnRegisterVirtualAxis("Mouse X"));
    EXPECT_FALSE(Registry::AxisExists("Mouse X"));
    EXPECT_FALSE(Registry::UnRegisterVirtualAxis("Mouse X"));  // already gone: quietly nothing

    LogCapture log;
    // An empty name is refused with an error in the log, unlike a missing one, which just returns
    // false.
    EXPECT_FALSE(Registry::UnRegisterVirtualAxis(""));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.levels[0], LogLevel::Error);

    // The name is free again, and a fresh read starts from 0.
    EXPECT_EQ(Registry::GetAxis("Mouse X"), 0.0f);
}

// Names read every frame are answered from remembered look-ups: after each
// step below, every name must read what the table itself holds.
TEST_F(RegistryTest, RememberedLookUpsAlwaysAnswerAsTheTableDoes) {
    // "Mouse X"/"Mouse Y"/"Yaw X" share a length; "Roll"/"Yaw" and "Mouse X"/"Yaw X" a last letter.
    const std::vector<std::string> names = {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Yaw X", "Roll",
                                            "Yaw",        "Tilt",     "",        "Fire1",   "Fire2"};
    // An answer remembered by the string's address instead of its text would go wrong here once
    // the text is changed.
    std::string buffer = "Mouse X";  // one buffer, its text changed in place
    // Each write takes the next number, so no two written axes share a value and a mixed-up
    // look-up cannot match by chance.
    float next = 1;
    // An ASSERT in here leaves only this lambda, not the test, so later steps still run after a
    // failure. The step name in the message tells which change caused it.
    auto agree = [&](const char* step) {
        for (const std::string& n : names) {
            // The read by name comes first because it creates a missing axis; the reference taken
            // next is then not null, and its value is what the table really holds.
            const float read = Registry::GetAxis(n);
            const auto held = Registry::VirtualAxisReference(n);
            ASSERT_NE(held, nullptr) << step << " " << n;
            EXPECT_EQ(read, held->GetValue()) << step << " axis " << n;
            // The same order for buttons: GetButton creates the name that FindButton then has to
            // find.
            const bool pressed = Registry::GetButton(n);
            ASSERT_NE(Registry::FindButton(n), nullptr) << step << " " << n;
            EXPECT_EQ(pressed, Registry::FindButton(n)->GetButton()) << step << " button " << n;
        }
        EXPECT_EQ(Registry::GetAxis(buffer), Registry::VirtualAxisReference(buffer)->GetValue()) << step;
    };
    std::shared_ptr<Registry::VirtualAxis> tilt;
    // Holding them also keeps their memory from being reused, so a new axis cannot turn up at a
    // replaced one's address.
    std::vector<std::shared_ptr<Registry::VirtualAxis>> replaced;  // kept, so a stale answer reads its old value
    // The steps run in this order and build on each other: the second handle step replaces the
    // axis that the first registered, and the numbers continue from step to step.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"values written by name",
         [&] {
             for (const std::string& n : names) Registry::SetAxis(n, next++);
             Registry::SetButtonDown("Fire1");
         }},
        {"an axis registered with a handle",
         [&] {
             // Tilt already exists from the earlier reads and writes, so without this the
             // registration would be refused as a duplicate.
             Registry::UnRegisterVirtualAxis("Tilt");
             tilt = std::make_shared<Registry::VirtualAxis>("Tilt");
             tilt->Update(next++);
             Registry::RegisterVirtualAxis(tilt);
         }},
        {"the handle's axis replaced by another of the same name",
         [&] {
             Registry::UnRegisterVirtualAxis("Tilt");
             // The old axis keeps its value of 12 while the new one gets 13, so a look-up that
             // still points to the old one is noticed.
             replaced.push_back(tilt);
             tilt = std::make_shared<Registry::VirtualAxis>("Tilt");
             tilt->Update(next++);
             Registry::RegisterVirtualAxis(tilt);
         }},
        {"the buffer now names another axis", [&] { buffer.back() = 'Y'; }},
        {"everything cleared, then read afresh",
         [&] {
             // The axes are saved before Clear with their values from 1 to 13. After it each name
             // must read 0, so a remembered axis would show its old number.
             for (const std::string& n : names) replaced.push_back(Registry::VirtualAxisReference(n));
             Registry::Clear();
         }},
        {"a button pressed and released",
         [&] {
             Registry::SetButtonDown("Fire2");
             Registry::SetButtonUp("Fire2");
             // Clear dropped the first press of Fire1, so it is pressed again here, while Fire2
             // ends up released. The two names differ only in their last character.
             Registry::SetButtonDown("Fire1");
         }},
        {"a name removed and written again",
         [&] {
             // Roll has been at 0 since the clear and is written as 14 on a new axis, so an answer
             // from the old axis would read 0.
             replaced.push_back(Registry::VirtualAxisReference("Roll"));
             Registry::UnRegisterVirtualAxis("Roll");
             Registry::SetAxis("Roll", next++);
         }},
    };
    // This first pass creates every name in the table, so the steps start with all of them known.
    agree("at rest");
    for (const auto& [step, act] : steps) {
        // Read just before the step, so the names it touches are surely remembered.
        for (const char* n : {"Horizontal", "Tilt", "Roll"}) Registry::GetAxis(n);
        act();
        agree(step);
    }
    // The last step touches only Roll, so the press from the step before must still be there.
    EXPECT_TRUE(Registry::GetButton("Fire1"));
}

// All three components are set before the first comparison, so the result does not depend on where
// the pointer was. Changing Y alone must then leave X and Z as they were.
TEST_F(RegistryTest, VirtualPointerComponentsAreSetOneByOne) {
    Registry::SetVirtualMousePositionX(10);
    Registry::SetVirtualMousePositionY(-20);
    Registry::SetVirtualMousePositionZ(30);
    EXPECT_EQ(Registry::mousePosition(), Vector3(10, -20, 30));
    Registry::SetVirtualMousePositionY(5);
    EXPECT_EQ(Registry::mousePosition(), Vector3(10, 5, 30));
}

}  // namespace
}  // namespace sky::test
