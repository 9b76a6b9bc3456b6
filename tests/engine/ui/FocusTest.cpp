// The keyboard's focus on a page and the back key: which button the arrows
// reach, which page answers when several are open, and what Enter presses.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/BackKeyAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFocus.h"

namespace sky::test {
namespace {

// Three buttons in an L: A top-left, B top-right, C below A; a pop-up page
// with one button D, closed at first.
const char* kPages = R"([
 {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
  {"name": "Page", "components": [
     {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1]},
     {"type": "FocusScope", "firstSelected": "Canvas/Page/B"},
     {"type": "BackKeyAction", "onBack": {"target": "Rec", "call": "Say", "arg": "page back"}}],
   "children": [
    {"name": "A", "position": [-200, 100, 0], "components": [{"type": "UiRect", "size": [100, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": {"target": "Rec", "call": "Say", "arg": "A"}}]},
    {"name": "B", "position": [200, 90, 0], "components": [{"type": "UiRect", "size": [100, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": {"target": "Rec", "call": "Say", "arg": "B"}}]},
    {"name": "C", "position": [-190, -100, 0], "components": [{"type": "UiRect", "size": [100, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": {"target": "Rec", "call": "Say", "arg": "C"}}]},
    {"name": "Far", "position": [5000, 0, 0], "components": [{"type": "UiRect", "size": [100, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": {"target": "Rec", "call": "Say", "arg": "Far"}}]}
   ]},
  {"name": "PopUp", "active": false, "components": [
     {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1]}, {"type": "FocusScope"},
     {"type": "BackKeyAction", "onBack": {"target": "Rec", "call": "Say", "arg": "pop-up back"}}],
   "children": [
    {"name": "D", "components": [{"type": "UiRect", "size": [100, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": {"target": "Rec", "call": "Say", "arg": "D"}}]}]}
 ]},
 {"name": "Rec", "components": [{"type": "Recorder"}]}
])";

std::string focusedName() {
    return UiFocus::focused() ? UiFocus::focused()->gameObject()->name() : "none";
}

class FocusTest : public UiFixture {
protected:
    void press(KeyCode k) {
        InputFeed::setKey(k, true);
        InputFeed::setKey(k, false);
        frame();
        frame();
    }
};

TEST_F(FocusTest, ArrowsAndTabMoveBetweenTheButtonsAPlayerCanReach) {
    ASSERT_TRUE(load(kPages)) << error;
    frame();
    EXPECT_EQ(focusedName(), "B");  // where the page says to start
    const struct {
        KeyCode key;
        const char* to;
    } steps[] = {{KeyCode::LeftArrow, "A"}, {KeyCode::LeftArrow, "A"},  // nothing further left
                 {KeyCode::DownArrow, "C"}, {KeyCode::RightArrow, "B"}, {KeyCode::UpArrow, "B"},
                 {KeyCode::Tab, "C"},       {KeyCode::Tab, "A"}};  // page order, off-screen one skipped
    for (const auto& s : steps) {
        press(s.key);
        EXPECT_EQ(focusedName(), s.to) << keyCodeName(s.key);
    }
    press(KeyCode::Return);
    EXPECT_EQ(calls(), std::vector<std::string>{"A"});
}

TEST_F(FocusTest, APageWhoseFirstButtonIsStillSlidingInHandsTheFocusToItOnArrivalUnlessThePlayerMovedIt) {
    for (bool playerMoves : {false, true}) {
        SCOPED_TRACE(playerMoves ? "the player moved the focus" : "untouched");
        ASSERT_TRUE(load(kPages)) << error;
        Transform* b = find("Canvas/Page/B")->transform();
        b->setLocalPosition(Vector3(5000, 90, 0));  // out of reach, as before a slide
        frame();
        EXPECT_EQ(focusedName(), "A");  // the first in page order stands in
        if (playerMoves) press(KeyCode::DownArrow);
        b->setLocalPosition(Vector3(200, 90, 0));  // arrived
        frame();
        EXPECT_EQ(focusedName(), playerMoves ? "C" : "B");
    }
}

TEST_F(FocusTest, TheNewestOpenPageHasTheFocusAndTheBackKey) {
    ASSERT_TRUE(load(kPages)) << error;
    frame();
    find("Canvas/PopUp")->SetActive(true);
    frame();
    EXPECT_EQ(focusedName(), "D");
    press(KeyCode::Escape);
    press(KeyCode::Return);
    EXPECT_EQ(calls(), (std::vector<std::string>{"pop-up back", "D"}));

    find("Canvas/PopUp")->SetActive(false);
    frame();
    EXPECT_EQ(focusedName(), "B");
    press(KeyCode::Escape);
    EXPECT_EQ(calls().back(), "page back");

    // A button switched off under the focus gives it up.
    get<Button>("Canvas/Page/B")->setInteractable(false);
    frame();
    EXPECT_NE(focusedName(), "B");
}

}  // namespace
}  // namespace sky::test
