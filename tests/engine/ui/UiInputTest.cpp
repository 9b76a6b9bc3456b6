/*
 * Checks how touches reach the screen's controls and what those controls report. Each test loads a
 * small scene, sends touches through InputFeed or steps through a ScriptRunner, runs frames, and
 * compares the recorded calls, in order, with the expected ones. The first part asks which element
 * a touch lands on and which button it clicks. The rest follows presses, releases, canvas groups,
 * a scene waiting to be activated, sliders and a scrollbar. Input takes effect when a frame runs,
 * whereas values set from code are often checked at once, so the place of each frame() call
 * matters.
 */
#include <functional>

#include "UiFixture.h"
#include "engine/scene/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace sky::test {
namespace {

// Two buttons stacked at the screen centre (Over is the later sibling, so on
// top) with a small label on Over, a full-screen backdrop under both, and a
// second canvas holding a third button. Each button says its name when clicked.
const char* kStack = R"([
  {"name": "Rec", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Backdrop", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                                        {"type": "Image"}]},
    {"name": "Under", "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"},
        {"type": "Button", "onClick": {"target": "Rec", "call": "Say", "arg": "under"}}]},
    {"name": "Over", "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"},
        {"type": "Button", "onClick": {"target": "Rec", "call": "Say", "arg": "over"}}],
     "children": [{"name": "Label", "components": [{"type": "UiRect", "size": [50, 20]}, {"type": "Text", "text": "Go"}]}]}]},
  {"name": "Popup", "active": false, "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Top", "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"},
        {"type": "Button", "onClick": {"target": "Rec", "call": "Say", "arg": "top"}}]}]}
])";

// The middle of the 1280 by 720 screen that SetUp sets. Touch y grows upwards, as the scrollbar
// test at the end relies on.
const Vector2 kCentre{640, 360};
// 60 units right and up of the centre: the buttons reach 100 each way, the label just 25 by 10.
const Vector2 kBesideLabel{700, 420};  // on both buttons, off the label

// One change to the kStack screen and what a touch at a point should then do. An empty change
// leaves the screen as loaded. The element touched and the button clicked are listed apart because
// they can differ: a touch on the label lands on "Label" but clicks "over".
struct HitCase {
    const char* what;
    std::function<void(UiFixture&)> change;
    Vector2 at;
    const char* clicked;  // "" when nothing is clicked
    const char* landsOn;  // object the touch stops at, "" for none
};

// find() is protected in the fixture, so object() opens it to the case functions, which are not
// members.
class HitTesting : public UiFixture, public ::testing::WithParamInterface<HitCase> {
public:
    GameObject* object(const char* path) { return find(path); }
};

TEST_P(HitTesting, TopmostTouchableElementGetsTheClick) {
    const HitCase& c = GetParam();
    ASSERT_TRUE(load(kStack)) << error;
    if (c.change) c.change(*this);
    // Asked straight after the change, before any frame has run, so the hit test must already see
    // the new state.
    UiHit hit = UiSystem::hitTest(c.at);
    EXPECT_EQ(hit.element ? hit.element->gameObject()->name() : std::string(), c.landsOn) << c.what;
    tap(c.at);
    std::vector<std::string> want;
    // With an empty name the wanted list stays empty, and the test then demands that no button
    // spoke at all.
    if (*c.clicked) want.push_back(c.clicked);
    EXPECT_EQ(calls(), want) << c.what;
}

// HitCase is declared before HitTesting, so its functions take the base class and come back here
// for the real one. The unchecked cast holds because the test body above passes itself, which is a
// HitTesting. Calling a case's function from a plain UiFixture test would break that.
HitTesting* self(UiFixture& f) {
    return static_cast<HitTesting*>(&f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTesting,
    ::testing::Values(
        HitCase{"later sibling is on top", nullptr, kBesideLabel, "over", "Over"},
        HitCase{"a label passes the touch to its button", nullptr, kCentre, "over", "Label"},
        HitCase{"inactive object is skipped",
                [](UiFixture& f) { self(f)->object("Canvas/Over")->SetActive(false); }, kCentre, "under",
                "Under"},
        HitCase{"non-interactable button lets the touch through",
                [](UiFixture& f) {
                    // This takes the button's own image out of the way too, unlike
                    // setEnabled(false) further down, where the image goes on stopping the touch.
                    self(f)->object("Canvas/Over")->GetComponent<Button>()->setInteractable(false);
                },
                kCentre, "under", "Under"},
        HitCase{"raycastTarget off is skipped",
                [](UiFixture& f) {
                    // The point is off the label, so the label cannot catch the touch in place of
                    // the image.
                    self(f)->object("Canvas/Over")->GetComponent<Image>()->raycastTarget = false;
                },
                kBesideLabel, "under", "Under"},
        HitCase{
            "switched-off button: its image still stops the touch",
            [](UiFixture& f) { self(f)->object("Canvas/Over")->GetComponent<Button>()->setEnabled(false); },
            kBesideLabel, "", "Over"},
        HitCase{"group that does not block lets touches through",
                [](UiFixture& f) {
                    // The group covers the children as well: at the centre the label would be hit
                    // first, yet the touch goes past both it and the button.
                    self(f)->object("Canvas/Over")->AddComponent<CanvasGroup>()->setBlocksRaycasts(false);
                },
                kCentre, "under", "Under"},
        HitCase{"group that is not interactable lets touches through",
                [](UiFixture& f) {
                    self(f)->object("Canvas/Over")->AddComponent<CanvasGroup>()->setInteractable(false);
                },
                kCentre, "under", "Under"},
        HitCase{"both buttons gone: the backdrop stops the touch",
                [](UiFixture& f) {
                    // The backdrop has an image but no button, so the touch stops there and
                    // nothing is clicked.
                    self(f)->object("Canvas/Over")->SetActive(false);
                    self(f)->object("Canvas/Under")->SetActive(false);
                },
                kCentre, "", "Backdrop"},
        HitCase{"higher canvas is on top", [](UiFixture& f) { self(f)->object("Popup")->SetActive(true); },
                kCentre, "top", "Top"},
        HitCase{"lower canvas is below",
                [](UiFixture& f) {
                    self(f)->object("Popup")->SetActive(true);
                    // Popup's order of 1 would put it in front. At -1 it falls behind the other
                    // canvas, so the touch lands on the label of Over again.
                    self(f)->object("Popup")->GetComponent<Canvas>()->sortingOrder = -1;
                },
                kCentre, "over", "Label"},
        HitCase{"outside every element", nullptr, Vector2{-5, -5}, "", ""}));

const char* kButton = R"([
  {"name": "Rec", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Btn", "components": [{"type": "UiRect", "size": [200, 100]}, {"type": "Image"},
        {"type": "Button", "onDown": {"target": "Rec", "call": "Ping"},
                           "onUp": {"target": "Rec", "call": "Say", "arg": "up"},
                           "onClick": {"target": "Rec", "call": "Add", "arg": 5}}]}]}
])";

// Follows one click through its two frames: the press runs onDown and shows the pressed colour,
// the release runs onUp and then onClick. The 5 in the scene text reaches Add as its int, which
// gives "Add 5".
TEST_F(UiFixture, ClickCallsTheBoundOperationWithItsArgument) {
    ASSERT_TRUE(load(kButton)) << error;
    Button* b = get<Button>("Canvas/Btn");
    Image* face = get<Image>("Canvas/Btn");
    InputFeed::touchBegin(0, kCentre);
    InputFeed::touchEnd(0, kCentre);
    // The lift is already queued, but this frame handles just the touch coming down, so the
    // pressed state can be seen.
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"Ping"}));
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(face->tint(), b->pressedColor);
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"Ping", "up", "Add 5"}));
    EXPECT_EQ(face->tint(), b->normalColor);
    b->setInteractable(false);
    // No frame runs in between: the setter itself has to change the colour.
    EXPECT_EQ(face->tint(), b->disabledColor);
}

// A button's look and whether it can be touched follow the canvas groups
// above it: their values, their switching on and off, and the button
// moving under another group.
TEST_F(UiFixture, ButtonFollowsTheCanvasGroupsAboveIt) {
    ASSERT_TRUE(load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Btn", "components": [{"type": "UiRect", "size": [200, 100]}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Locked", "components": [{"type": "UiRect"}, {"type": "CanvasGroup", "interactable": false}]}]}])"))
        << error;
    Button* b = get<Button>("Canvas/Btn");
    Image* face = get<Image>("Canvas/Btn");
    CanvasGroup* group = get<CanvasGroup>("Canvas/Locked");
    frame();
    EXPECT_TRUE(b->isInteractableHere());
    EXPECT_EQ(face->tint(), b->normalColor);

    // The button starts beside the locked group and now goes under it. Whether it can be touched
    // is checked at once, its colour after the next frame.
    find("Canvas/Btn")->transform()->SetParent(find("Canvas/Locked")->transform(), false);
    EXPECT_FALSE(b->isInteractableHere()) << "moved under the locked group";
    frame();
    EXPECT_EQ(face->tint(), b->disabledColor);
    // The handler is what would receive the touch. It must be null here, whichever element the
    // touch lands on.
    EXPECT_FALSE(UiSystem::hitTest(kCentre).handler);

    // From here to the removal of the group no frame runs, so each change to the group has to
    // reach the button's colour directly.
    group->setInteractable(true);
    EXPECT_TRUE(b->isInteractableHere());
    EXPECT_EQ(face->tint(), b->normalColor) << "at once, without a frame";

    group->setInteractable(false);
    EXPECT_EQ(face->tint(), b->disabledColor);
    group->setEnabled(false);
    EXPECT_EQ(face->tint(), b->normalColor) << "a switched-off group locks nothing";
    group->setEnabled(true);
    EXPECT_EQ(face->tint(), b->disabledColor);

    // The removed group must stop counting at once, while the colour is checked after a frame.
    Destroy(group);
    EXPECT_TRUE(b->isInteractableHere());
    frame();
    EXPECT_EQ(face->tint(), b->normalColor);
    // The button has no events bound in this scene, so the test looks at its state: after a full
    // tap it must not be left pressed.
    tap(kCentre);
    EXPECT_FALSE(b->isPressed());
}

TEST_F(UiFixture, ReleaseOffTheButtonIsNoClick) {
    ASSERT_TRUE(load(kButton)) << error;
    // Down on it, lift elsewhere: pressed and released, not clicked.
    InputFeed::touchBegin(0, kCentre);
    // The press needs its own frame before the finger moves away.
    frame();
    // The button spans x 540 to 740 and y 310 to 410, so this point is well outside. The move and
    // the lift are handled in the same frame.
    InputFeed::touchMove(0, {900, 600});
    InputFeed::touchEnd(0, {900, 600});
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"Ping", "up"}));
    // Emptied so that the second half is judged on its own calls.
    calls().clear();
    // Down elsewhere, lift on it: nothing at all.
    InputFeed::touchBegin(0, {900, 600});
    frame();
    // Sliding onto a button that did not get the touch's start must not press it, so even the lift
    // on top of it calls nothing.
    InputFeed::touchMove(0, kCentre);
    InputFeed::touchEnd(0, kCentre);
    frame();
    EXPECT_TRUE(calls().empty());
}

// Switching the object off drops the press at once and without onUp. It is switched on again
// before the finger lifts, to show that the old touch no longer belongs to the button: "Ping"
// stays the sole call. The lookup by path has to find the object while it is inactive.
TEST_F(UiFixture, ButtonSwitchedOffWhileHeldIsLetGoWithoutEvents) {
    ASSERT_TRUE(load(kButton)) << error;
    InputFeed::touchBegin(0, kCentre);
    frame();
    find("Canvas/Btn")->SetActive(false);
    EXPECT_FALSE(get<Button>("Canvas/Btn")->isPressed());
    find("Canvas/Btn")->SetActive(true);
    InputFeed::touchEnd(0, kCentre);
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"Ping"}));
}

// The second scene has a full-screen image on a canvas of order 5, which would cover the button if
// it took part in hit testing. It is held back from activation, so the tap must still click the
// button of the active scene.
TEST_F(UiFixture, ScreensOfASceneLoadingBehindTakeNoTouches) {
    ASSERT_TRUE(load(kButton)) << error;
    SceneManager::get().registerBuilder("Next", [](Scene& s, std::string& e) {
        Json doc;
        const char* text =
            R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 5}],
            "children": [{"name": "Cover", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                          "size": [0, 0]}, {"type": "Image"}]}]}]})";
        return SceneLoader::parse(text, "next.json", doc, e) && SceneLoader::build(doc, "next.json", s, e);
    });
    auto async = SceneManager::get().LoadSceneAsync("Next");
    // Has to be set before the frames run, or the new scene could take over and the button would
    // be gone.
    async->allowSceneActivation = false;
    for (int i = 0; i < 3; ++i) frame();
    // 0.9 is where a load waits for activation. The check makes sure the tap is tried with the
    // scene waiting, not with the load hardly begun.
    ASSERT_FLOAT_EQ(async->progress, 0.9f);
    tap(kCentre);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Ping", "up", "Add 5"}));
}

// The script runs until a step has to wait. The 0.01 s wait is shorter than a 0.02 s frame, so the
// release falls in the next frame, whereas the 0.1 s wait takes about five. The last click aims at
// a button that was just made non-interactable and has to end the script with a failure.
TEST_F(UiFixture, ScriptedClickPressAndTap) {
    ASSERT_TRUE(load(kButton)) << error;
    auto runner = std::make_unique<ScriptRunner>();
    ASSERT_TRUE(runner->load(Json::parse(R"([
        {"do": "click", "target": "Canvas/Btn"},
        {"do": "log", "text": "-"},
        {"do": "press", "target": "Canvas/Btn"},
        {"do": "wait", "seconds": 0.01},
        {"do": "release", "target": "Canvas/Btn"},
        {"do": "tap", "x": 640, "y": 360},
        {"do": "wait", "seconds": 0.1},
        {"do": "setField", "target": "Canvas/Btn", "component": "Button", "field": "interactable", "value": false},
        {"do": "click", "target": "Canvas/Btn"}
    ])"),
                             error))
        << error;
    // The engine owns the runner from here on, and the local pointer is empty after the move.
    engine.addSystem(std::move(runner));
    frame();  // the click, then the press
    EXPECT_EQ(calls(), (std::vector<std::string>{"Ping", "up", "Add 5", "Ping"}));
    calls().clear();
    frame();  // the release (a click), then the tap's touch comes down
    frame();  // the tap lifts
    EXPECT_EQ(calls(), (std::vector<std::string>{"up", "Add 5", "Ping", "up", "Add 5"}));
    // Enough frames for the 0.1 s wait and the failing click, with a limit so that a script which
    // does not fail cannot hang the test.
    for (int i = 0; i < 6 && !engine.quitRequested(); ++i) frame();
    EXPECT_NE(engine.failure().find("'Canvas/Btn' cannot be touched now"), std::string::npos)
        << engine.failure();
}

// A 400-unit slider from 0 to 2 at the screen centre (x 440..840), with a
// fill and a 20-unit handle in stretched areas.
const char* kSlider = R"([
  {"name": "Rec", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Slider", "components": [{"type": "UiRect", "size": [400, 40]}, {"type": "Image"},
        {"type": "Slider", "value": 1.5, "maxValue": 2, "fillRect": "Canvas/Slider/FillArea/Fill",
         "handleRect": "Canvas/Slider/HandleArea/Handle",
         "onDown": {"target": "Rec", "call": "Say", "arg": "down"},
         "onUp": {"target": "Rec", "call": "Say", "arg": "up"},
         "onValueChanged": {"target": "Rec", "call": "Got"}}],
     "children": [
       {"name": "FillArea", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}],
        "children": [{"name": "Fill", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 1], "size": [0, 0]}, {"type": "Image"}]}]},
       {"name": "HandleArea", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}],
        "children": [{"name": "Handle", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 1], "size": [20, 0]}, {"type": "Image"}]}]}]}]}
])";

// Each step starts from the value the last one left, so the order of the table matters. It yields
// five events, for 2, 0, 0.25, 1 and 2: the second and the last step set what is already there and
// add none.
TEST_F(UiFixture, SliderClampsRoundsAndReportsTheNewValue) {
    ASSERT_TRUE(load(kSlider)) << error;
    Slider* s = get<Slider>("Canvas/Slider");
    EXPECT_FLOAT_EQ(s->value(), 1.5f);  // the file's value, although maxValue comes later in it
    // 1.5 of 2 is 0.75 of the track, which is where the fill ends and the handle sits.
    EXPECT_FLOAT_EQ(get<UiRect>("Canvas/Slider/FillArea/Fill")->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(get<UiRect>("Canvas/Slider/HandleArea/Handle")->anchorMin.x, 0.75f);
    struct {
        bool whole;
        float set;
        float expected;
    } steps[] = {{false, 5, 2},   {false, 2, 2},   {false, -1, 0}, {false, 0.25f, 0.25f},
                 {true, 1.4f, 1}, {true, 1.6f, 2}, {true, 2, 2}};
    std::vector<std::string> want;
    float last = s->value();
    for (auto& st : steps) {
        // Changing this field calls nothing by itself; the rounding shows in the setValue that
        // follows, such as 1.4 to 1 and 1.6 to 2.
        s->wholeNumbers = st.whole;
        s->setValue(st.set);
        EXPECT_FLOAT_EQ(s->value(), st.expected) << "set " << st.set;
        // An exact comparison of floats is fine here, as all the expected values are exact in
        // binary.
        if (st.expected != last) {
            char buf[32];
            // The same format as Recorder::Got, so that the texts match.
            std::snprintf(buf, sizeof buf, "Got %g", st.expected);
            want.push_back(buf);
        }
        last = s->value();
    }
    EXPECT_EQ(calls(), want);  // no event when the value stays
}

// Value is (x - 440) / 400 * 2. The first touch is away from the handle, which stands at x 740 for
// the file's 1.5, so the value jumps to the finger. The finger keeps control after leaving the
// slider, and the value stops at 2.
TEST_F(UiFixture, DraggingAFingerAlongTheSliderSetsTheValue) {
    ASSERT_TRUE(load(kSlider)) << error;
    Slider* s = get<Slider>("Canvas/Slider");
    InputFeed::touchBegin(0, {540, 360});  // a quarter along: 0.5
    frame();
    // The finger also drifts 10 units down, which a horizontal slider ignores.
    InputFeed::touchMove(0, {740, 350});  // three quarters: 1.5
    frame();
    InputFeed::touchMove(0, {1000, 360});  // past the end
    frame();
    InputFeed::touchEnd(0, {1000, 360});
    frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"down", "Got 0.5", "Got 1.5", "Got 2", "up"}));
    // Grabbing the handle 5 px right of its centre keeps that grip.
    s->setValueWithoutNotify(1);
    // The value 1 puts the handle's centre at x 640, without an event.
    frame();
    calls().clear();
    InputFeed::touchBegin(0, {645, 360});
    frame();
    // Jumping to the finger would give 1.025. Because the touch is on the handle, which covers 630
    // to 650, the value stays.
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    InputFeed::touchMove(0, {745, 360});
    frame();
    // 745 less the grip of 5 is 740, three quarters along.
    EXPECT_FLOAT_EQ(s->value(), 1.5f);
}

TEST_F(UiFixture, ScriptedDragPressesSetsAndReleases) {
    ASSERT_TRUE(load(kSlider)) << error;
    auto runner = std::make_unique<ScriptRunner>();
    ASSERT_TRUE(
        runner->load(Json::parse(R"([{"do": "drag", "target": "Canvas/Slider", "value": 1.25}])"), error));
    engine.addSystem(std::move(runner));
    frame();
    // The whole drag fits in one frame, and the value event comes between the press and the
    // release.
    EXPECT_EQ(calls(), (std::vector<std::string>{"down", "Got 1.25", "up"}));
}

TEST_F(UiFixture, ScrollbarSnapsToStepsAndItsHandleFollows) {
    ASSERT_TRUE(load(R"([
      {"name": "Rec", "components": [{"type": "Recorder"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Lever", "components": [{"type": "UiRect", "size": [40, 400]}, {"type": "Image"},
            {"type": "Scrollbar", "direction": "BottomToTop", "size": 0.2, "handleRect": "Canvas/Lever/Handle",
             "onValueChanged": {"target": "Rec", "call": "Got"}}],
         "children": [{"name": "Handle", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "size": [0, 0]}, {"type": "Image"}]}]}]}
    ])"))
        << error;
    Scrollbar* lever = get<Scrollbar>("Canvas/Lever");
    UiRect* handle = get<UiRect>("Canvas/Lever/Handle");
    lever->setValue(0.5f);
    // The handle takes 0.2 of the track and travels over the other 0.8, so its lower edge is at
    // 0.5 * 0.8 = 0.4 and its upper edge 0.2 above.
    EXPECT_FLOAT_EQ(handle->anchorMin.y, 0.4f);
    EXPECT_FLOAT_EQ(handle->anchorMax.y, 0.6f);
    // A touch at 30% of the track (y = 160 + 120) puts the handle's centre there: (0.3 - 0.1) / 0.8.
    InputFeed::touchBegin(0, {640, 280});
    // The handle covers y 320 to 400 at this point, so the touch is on the bare track and moves
    // it.
    frame();
    EXPECT_FLOAT_EQ(lever->value(), 0.25f);
    lever->numberOfSteps = 5;  // stops at 0, 0.25, 0.5, 0.75, 1
    lever->setValue(0.6f);
    // Five stops make four gaps: 0.6 * 4 = 2.4 rounds to 2, and 2 / 4 is 0.5.
    EXPECT_FLOAT_EQ(lever->value(), 0.5f);
    // Values set from code and by touch are both reported, and setting numberOfSteps adds no
    // event.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Got 0.5", "Got 0.25", "Got 0.5"}));
}

}  // namespace
}  // namespace sky::test
