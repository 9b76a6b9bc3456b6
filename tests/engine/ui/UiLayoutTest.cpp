/*
 * Checks how JSON-described UI screens turn into pixels, and that faulty descriptions are refused.
 * Each test hands a JSON scene to the fixture's load, looks components up by path and compares
 * what they report with numbers worked out by hand. The nested scene from cornerPanel serves two
 * parameterised suites: one varies the screen, the other changes a single input after a first
 * query to show that stored layout is renewed. Screen size is set through the static Screen, so it
 * applies to every canvas rather than being passed to a query.
 */
#include "UiFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace sky::test {
namespace {

// Uses EXPECT rather than ASSERT, so one failure still reports the other three numbers. The
// tolerance of a thousandth of a pixel absorbs float rounding from chained anchors and scales.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// A panel pinned to the top-right corner, a bar stretched along its bottom
// edge with 10-unit insets, and a knob a quarter along the bar, scaled 2x.
std::string cornerPanel(float match) {
    // The match value is spliced in as a bare JSON number, so the same nested scene can be scaled
    // by width (0) or by height (1).
    return R"([{"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": )" +
           std::to_string(match) +
           R"(}], "children": [
        {"name": "Panel", "position": [-20, -20, 0], "components": [
            {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [400, 200]}],
         "children": [
            {"name": "Bar", "position": [0, 10, 0], "components": [
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [-20, 40]}],
             "children": [
                {"name": "Knob", "scale": [2, 2, 1], "components": [
                    {"type": "UiRect", "anchorMin": [0.25, 0.5], "anchorMax": [0.25, 0.5], "size": [20, 20]}]}]}]}]}])";
}

struct LayoutCase {
    int width, height;
    float match;
    // Each is x, y, width, height with y growing upwards: a panel at y 500 and 200 high ends at
    // 700, which is 20 below the top of a 720 screen.
    Rect panel, bar, knob;  // screen pixels
};

class NestedLayout : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(NestedLayout, ScreenRectsFollowAnchorsThroughParents) {
    const LayoutCase& c = GetParam();
    Screen::setSize(c.width, c.height);
    ASSERT_TRUE(load(cornerPanel(c.match))) << error;
    std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
    expectRect(get<UiRect>("Canvas/Panel")->screenRect(), c.panel, "panel " + at);
    expectRect(get<UiRect>("Canvas/Panel/Bar")->screenRect(), c.bar, "bar " + at);
    expectRect(get<UiRect>("Canvas/Panel/Bar/Knob")->screenRect(), c.knob, "knob " + at);
}

// Tracing the first case: the panel's top-right corner sits at (1260, 700), so it starts at (860,
// 500). The bar is 400 - 20 = 380 wide and starts 10 units in, at (870, 510). The knob's centre is
// 870 + 0.25 * 380 = 965 across and 530 up; its 20 units doubled make 40, hence (945, 510).
INSTANTIATE_TEST_SUITE_P(
    Screens, NestedLayout,
    ::testing::Values(
        // The reference screen: one unit per pixel.
        LayoutCase{1280, 720, 0, {860, 500, 400, 200}, {870, 510, 380, 40}, {945, 510, 40, 40}},
        // Twice the reference: everything doubles, still in the corner.
        LayoutCase{2560, 1440, 0, {1720, 1000, 800, 400}, {1740, 1020, 760, 80}, {1890, 1020, 80, 80}},
        // Wider screen, matched by height: same size, the panel follows the right edge.
        LayoutCase{1440, 720, 1, {1020, 500, 400, 200}, {1030, 510, 380, 40}, {1105, 510, 40, 40}}));

// Layouts are kept between queries: after the knob has been laid out once,
// each change anywhere it depends on must show in the next query.
struct LayoutChange {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they reach
    // the scene only through these arguments or through statics such as Screen.
    void (*change)(UiFixture& f, GameObject* canvas);
    Rect knob;  // screen pixels afterwards
};

class KeptLayout : public UiFixture, public ::testing::WithParamInterface<LayoutChange> {
public:
    // Public because the table's lambdas call it from outside the class. The path is relative to
    // the canvas and must exist, since the result of Find is used at once.
    static GameObject* at(GameObject* canvas, const char* path) {
        return canvas->transform()->Find(path)->gameObject();
    }
};

TEST_P(KeptLayout, FollowsEveryChangeItDependsOn) {
    ASSERT_TRUE(load(cornerPanel(0))) << error;
    UiRect* knob = get<UiRect>("Canvas/Panel/Bar/Knob");
    // This first query is essential: it makes the knob's layout be worked out and kept, so the
    // later change has something stale to replace.
    expectRect(knob->screenRect(), {945, 510, 40, 40}, "before");
    const std::uint64_t stamp = knob->placementStamp();
    EXPECT_EQ(knob->placementStamp(), stamp) << "nothing changed, nothing laid out again";
    GetParam().change(*this, find("Canvas"));
    // The component pointer from before the change is reused, because in the reparenting case the
    // old path no longer leads to the knob.
    expectRect(knob->screenRect(), GetParam().knob, GetParam().what);
    EXPECT_NE(knob->placementStamp(), stamp);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptLayout,
    ::testing::Values(
        LayoutChange{"own size", [](UiFixture&, GameObject* c) { KeptLayout::at(c, "Panel/Bar/Knob")->GetComponent<UiRect>()->size = {30, 30}; },
                     {935, 500, 60, 60}},
        LayoutChange{"own position",
                     [](UiFixture&, GameObject* c) {
                         KeptLayout::at(c, "Panel/Bar/Knob")->transform()->setLocalPosition({10, 0, 0});
                     },
                     {955, 510, 40, 40}},
        LayoutChange{"parent's size",
                     [](UiFixture&, GameObject* c) { KeptLayout::at(c, "Panel/Bar")->GetComponent<UiRect>()->size = {-20, 80}; },
                     {945, 530, 40, 40}},
        LayoutChange{"parent's scale",
                     [](UiFixture&, GameObject* c) {
                         // The bar scales about its pivot at x 1060. The knob's centre lies 95 to
                         // the left of it, which becomes 190, so the centre moves to 870; its
                         // width doubles to 80 and it starts at 830.
                         KeptLayout::at(c, "Panel/Bar")->transform()->setLocalScale({2, 1, 1});
                     },
                     {830, 510, 80, 40}},
        LayoutChange{"grandparent's position",
                     [](UiFixture&, GameObject* c) {
                         KeptLayout::at(c, "Panel")->transform()->setLocalPosition({-120, -20, 0});
                     },
                     {845, 510, 40, 40}},
        LayoutChange{"another parent",
                     [](UiFixture&, GameObject* c) {
                         Transform* knob = KeptLayout::at(c, "Panel/Bar/Knob")->transform();
                         // Passing false keeps the local values instead of the world position, so
                         // the anchors now apply to the panel: centre (860 + 0.25 * 400, 500 + 0.5
                         // * 200) = (960, 600), giving (940, 580).
                         knob->SetParent(KeptLayout::at(c, "Panel")->transform(), false);
                     },
                     {940, 580, 40, 40}},
        LayoutChange{"screen size", [](UiFixture&, GameObject*) { Screen::setSize(2560, 1440); },
                     {1890, 1020, 80, 80}},
        LayoutChange{"canvas scaling",
                     [](UiFixture&, GameObject* c) { c->GetComponent<Canvas>()->referenceResolution = {640, 360}; },
                     {610, 300, 80, 80}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "parent's
        // size" becomes "parent_s_size". Descriptions must still differ after the replacement, as
        // duplicate names are rejected.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(UiFixture, ScaleFactorMatchesWidthHeightOrTheirLogAverage) {
    ASSERT_TRUE(load(R"([{"name": "C", "components": [{"type": "Canvas"}]}])")) << error;
    Canvas* c = get<Canvas>("C");
    // Against the 1280x720 reference the width ratio is 2 and the height ratio 1. Halfway between
    // them the logarithmic average gives 2^0.5, about 1.414, where a plain average would give 1.5.
    Screen::setSize(2560, 720);  // twice as wide, same height
    struct {
        float match;
        float expected;
    } cases[] = {{0, 2.0f}, {1, 1.0f}, {0.5f, std::sqrt(2.0f)}};
    for (auto& k : cases) {
        c->matchWidthOrHeight = k.match;
        EXPECT_NEAR(c->currentScaleFactor(), k.expected, 1e-5f) << "match " << k.match;
    }
    // The match is still 0.5 from the last case, so results of exactly 1 and 2 show that these
    // modes ignore it: Expand takes the smaller ratio, Shrink the larger.
    c->screenMatchMode = Canvas::MatchMode::Expand;
    EXPECT_NEAR(c->currentScaleFactor(), 1.0f, 1e-5f);
    c->screenMatchMode = Canvas::MatchMode::Shrink;
    EXPECT_NEAR(c->currentScaleFactor(), 2.0f, 1e-5f);
}

// A quarter turn about the centre (640, 360) swaps the extents, so the bounds are 40 by 200. Both
// probe points lie 80 pixels from the centre, within the half length of 100 but beyond the half
// thickness of 20, so only the direction decides.
TEST_F(UiFixture, TurnedElementCoversItsTurnedShape) {
    ASSERT_TRUE(load(R"([{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "rotation": [0, 0, 90], "components": [{"type": "UiRect", "size": [200, 40]}]}]}])"))
        << error;
    UiRect* bar = get<UiRect>("C/Bar");
    expectRect(bar->screenRect(), {620, 260, 40, 200}, "turned bar");
    EXPECT_TRUE(bar->containsScreenPoint({640, 440}));   // along the turned length
    EXPECT_FALSE(bar->containsScreenPoint({720, 360}));  // where the unturned bar would be
}

// Clamping is checked on both routes, 3 from the JSON and -0.2 through the setter. The group sits
// on the canvas above the ring, and its alpha multiplies the image's own: 0.8 * 0.5 = 0.4.
TEST_F(UiFixture, FillAmountClampsAndGroupsFadeTheirBranch) {
    ASSERT_TRUE(
        load(R"([{"name": "C", "components": [{"type": "Canvas"}, {"type": "CanvasGroup", "alpha": 0.5}],
        "children": [{"name": "Ring", "components": [{"type": "UiRect"},
            {"type": "Image", "color": [1, 0, 0, 0.8], "fillMethod": "Radial360", "fillAmount": 3}]}]}])"))
        << error;
    Image* ring = get<Image>("C/Ring");
    EXPECT_EQ(ring->fillAmount(), 1.0f);
    ring->setFillAmount(-0.2f);
    EXPECT_EQ(ring->fillAmount(), 0.0f);
    EXPECT_NEAR(ring->displayColor().a, 0.4f, 1e-6f);
}

struct BadScreen {
    const char* what;
    const char* objects;
    // Only a part of the message, enough to show that the load failed for the intended reason and
    // not for some other mistake in the JSON.
    const char* says;
};

class BadScreenFile : public UiFixture, public ::testing::WithParamInterface<BadScreen> {};

TEST_P(BadScreenFile, IsRefusedAtLoad) {
    EXPECT_FALSE(load(GetParam().objects));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << "got: " << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScreenFile,
    ::testing::Values(
        BadScreen{"image without a rect", R"([{"name": "I", "components": [{"type": "Image"}]}])",
                  "I: Image: a screen element needs a UiRect"},
        BadScreen{
            "slider bounds reversed",
            R"([{"name": "S", "components": [{"type": "UiRect"}, {"type": "Slider", "minValue": 2, "maxValue": 1}]}])",
            "maxValue must not be below minValue"},
        BadScreen{
            "fill origin out of range",
            R"([{"name": "I", "components": [{"type": "UiRect"}, {"type": "Image", "fillMethod": "Vertical", "fillOrigin": 2}]}])",
            "fillOrigin 2"},
        BadScreen{"match outside 0..1",
                  R"([{"name": "C", "components": [{"type": "Canvas", "matchWidthOrHeight": 2}]}])",
                  "matchWidthOrHeight"},
        BadScreen{
            "unknown alignment",
            R"([{"name": "T", "components": [{"type": "UiRect"}, {"type": "Text", "alignment": "Centre"}]}])",
            "Text.alignment"},
        BadScreen{"tinted graphic elsewhere",
                  R"([{"name": "G", "components": [{"type": "UiRect"}, {"type": "Image"}]},
                      {"name": "B", "components": [{"type": "UiRect"}, {"type": "Button", "targetGraphic": "G"}]}])",
                  "targetGraphic must be on this object or below it"}));

}  // namespace
}  // namespace sky::test
