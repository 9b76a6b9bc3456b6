// The small scenery components, each on objects of its own in the mission
// stand scene.
#include <cmath>

#include "MissionFixture.h"
#include "engine/input/InputFeed.h"
#include "engine/scene3d/Light.h"
#include "engine/scene3d/LineRenderer.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "mission/ArrowPanelAnimation.h"
#include "mission/ButtonAnimation.h"
#include "mission/DestinationDraw.h"
#include "mission/DrawLine.h"
#include "mission/ExplosionsLightCurves.h"
#include "mission/FPSDisplay.h"
#include "mission/LodManger.h"
#include "mission/MouseLook.h"
#include "mission/RoateObj.h"
#include "mission/Rotate.h"
#include "mission/ScaleObj.h"
#include "mission/ScrollingUVs.h"
#include "mission/SmokeCtrl.h"
#include "mission/pingPongMove.h"
#include "mission/rotateComponent.h"

namespace sky::test {
namespace {

// Each test starts on a freshly loaded scene, because SetUp calls load() first. The components
// under test sit on objects made for them, and a test sets their public fields before running the
// frames in which they act.
class Scenery : public MissionFixture {
protected:
    void SetUp() override { load(); }
    Scene& scene() const { return *SceneManager::get().activeScene(); }
    // Puts a new object into the active scene at a world position, the origin by default.
    GameObject* make(const char* name, Vector3 at = {}) {
        GameObject* o = scene().createObject(name);
        o->transform()->setPosition(at);
        return o;
    }
};

TEST_F(Scenery, TheRouteLineRunsThroughTheDestinationsInOrderAndFollowsThem) {
    GameObject* a = make("A", {0, 100, 0});
    GameObject* b = make("B", {500, 120, 900});
    GameObject* c = make("C", {-200, 80, 1800});
    GameObject* holder = make("Line");
    auto* line = holder->AddComponent<LineRenderer>();
    line->setPositionCount(2);  // set up short: grows to the destinations
    auto* draw = holder->AddComponent<DestinationDraw>();
    draw->DestinationPoints = {a, b, c};
    draw->LineObj = line;
    // The component copies the positions into the line during a frame, so nothing can be read back
    // before one has run.
    frames(1);
    ASSERT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(0), Vector3(0, 100, 0));
    EXPECT_EQ(line->GetPosition(1), Vector3(500, 120, 900));
    EXPECT_EQ(line->GetPosition(2), Vector3(-200, 80, 1800));
    // Moving a destination without touching the list shows that positions are read again each
    // frame and not stored once.
    b->transform()->setPosition(Vector3(1, 2, 3));
    frames(1);
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));

    // The four fields map to points in a fixed order: cubeBottom, MiddleBottom, TopBottom,
    // Top2Bottom. With c, b, a, c assigned, point 0 must be c and point 2 must be a.
    auto* four = make("Rope")->AddComponent<DrawLine>();
    four->line = four->gameObject()->AddComponent<LineRenderer>();
    four->cubeBottom = c;
    four->MiddleBottom = b;
    four->TopBottom = a;
    four->Top2Bottom = c;
    frames(1);
    ASSERT_EQ(four->line->positionCount(), 4);
    EXPECT_EQ(four->line->GetPosition(0), c->transform()->position());
    EXPECT_EQ(four->line->GetPosition(2), a->transform()->position());
}

TEST_F(Scenery, TheFrameTimeReadOutSettlesOnTheFrameTime) {
    // The text holds milliseconds to one decimal and whole frames per second: 0.02 s gives 0.02 *
    // 1000 = 20.0 ms and 1 / 0.02 = 50 fps.
    const struct {
        float frame;
        const char* text;
    } cases[] = {{0.02f, "20.0 ms (50 fps)"}, {1.0f / 60, "16.7 ms (60 fps)"}, {0.1f, "100.0 ms (10 fps)"}};
    for (const auto& c : cases) {
        GameObject* o = make("Fps");
        auto* fps = o->AddComponent<FPSDisplay>();
        fps->Fpstxtt = o->AddComponent<Text>();
        // The read-out approaches the true frame time gradually, so it gets 200 equal frames to
        // come within 0.01 ms.
        for (int i = 0; i < 200; ++i) engine.runFrame(c.frame);
        EXPECT_EQ(fps->Fpstxtt->text, c.text);
        EXPECT_NEAR(fps->msec, c.frame * 1000, 0.01f);
        // Each case has its own read-out, so no smoothing carries over from the frame time before.
        Destroy(o);
    }
    char buf[48];
    // A frame time of zero has no finite rate, so the rate is written as 0 instead of the result
    // of a division.
    FPSDisplay::format(0, buf, sizeof buf);
    EXPECT_STREQ(buf, "0.0 ms (0 fps)") << "the first frame reads no infinity";
}

// A factor of 2 drives the swing past its ends, where it is held. The bob therefore spends whole
// stretches of frames at exactly -1 and 1, which is why the counts below can compare floats for
// equality.
TEST_F(Scenery, ABobWithAFactorAboveOneRestsAtEachEnd) {
    GameObject* o = make("Buoy", {10, 0, 10});
    auto* bob = o->AddComponent<pingPongMove>();
    bob->factor = 2;
    bob->startPos = Vector3(0, -1, 0);
    bob->endPos = Vector3(0, 1, 0);
    int atTop = 0, atBottom = 0, between = 0;
    // Both start outside the swing of -1 to 1, so the first frame replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 300; ++i) {  // six seconds: more than one swing at speed 1.5
        frames(1);
        const float y = o->transform()->position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        atTop += y == 1.0f;
        atBottom += y == -1.0f;
        between += y > -1.0f && y < 1.0f;
    }
    EXPECT_FLOAT_EQ(lowest, -1);
    EXPECT_FLOAT_EQ(highest, 1);
    // With 300 frames in all, more than 20 in each group rules out a swing that merely touches an
    // end and turns.
    EXPECT_GT(atTop, 20);
    EXPECT_GT(atBottom, 20);
    EXPECT_GT(between, 20);
    // x stays at 10 although startPos and endPos both hold 0 there, so the swing must not write x.
    EXPECT_FLOAT_EQ(o->transform()->position().x, 10);
    // Under trigger control the bob no longer moves by itself; 30 frames would otherwise show a
    // clear shift.
    bob->isTriggerControled = true;
    const Vector3 held = o->transform()->position();
    frames(30);
    EXPECT_EQ(o->transform()->position(), held);
}

// Of five children, numbers 1 and 3 have two children of their own. StartA must hang the children
// under TopOBJ and the grandchildren under SecondObj, leaving MainObj empty.
TEST_F(Scenery, SplittingAHierarchyMovesChildrenAndGrandchildrenToTheirLayers) {
    GameObject* main = make("Main");
    for (int i = 0; i < 5; ++i) {
        GameObject* child = scene().createObject("Child" + std::to_string(i), main->transform());
        if (i == 1 || i == 3)
            for (int g = 0; g < 2; ++g)
                scene().createObject("Grand" + std::to_string(i) + std::to_string(g), child->transform());
    }
    auto* lod = make("Lod")->AddComponent<LodManger>();
    lod->MainObj = main;
    lod->TopOBJ = make("Top");
    lod->SecondObj = make("Second");
    // Called directly, so the split is complete on return and the checks need no frame in between.
    lod->StartA();
    EXPECT_EQ(main->transform()->childCount(), 0);
    ASSERT_EQ(lod->TopOBJ->transform()->childCount(), 5);
    // Only the four real grandchildren are parented here. The list checked below is longer, 4 + 3
    // = 7, as it also has a placeholder for each child that had none.
    EXPECT_EQ(lod->SecondObj->transform()->childCount(), 4);
    ASSERT_EQ(lod->TopLayerObjects.size(), 5u);
    // The names record which children had children of their own before the split, something the
    // flattened hierarchy no longer shows.
    const char* names[] = {"NoChild", "HadChild", "NoChild", "HadChild", "NoChild"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lod->TopLayerObjects[i]->name(), names[i]) << i;
    // In the order found: placeholder, two grandchildren, placeholder, two, placeholder.
    ASSERT_EQ(lod->SecondLayerObjects.size(), 7u);
    const char* second[] = {"Placeholder", "Grand10", "Grand11",    "Placeholder",
                            "Grand30",     "Grand31", "Placeholder"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(lod->SecondLayerObjects[i]->name(), second[i]) << i;
}

// Two frames of very different length, 0.1 s and 0.01 s, must turn each object by two equal steps.
// The radar turns 2 * 3.6 = 7.2 degrees; scaled by real time it would be 90 * 2 * 0.11 = 19.8.
TEST_F(Scenery, MoversTurnAFixedStepEachFrameWhateverTheFrameTime) {
    GameObject* wheel = make("Wheel");
    wheel->AddComponent<RoateObj>();
    GameObject* radar = make("Radar");
    auto* spin = radar->AddComponent<rotateComponent>();
    spin->yy = 90;
    spin->speed = 2;
    engine.runFrame(0.02f);  // both start: the radar's step is 90 * 2 * 0.02 = 3.6 degrees
    const float wheelStart = wheel->transform()->localEulerAngles().x;
    const float radarStart = radar->transform()->localEulerAngles().y;
    engine.runFrame(0.1f);
    engine.runFrame(0.01f);
    // Signed difference between two angles, folded into -180 to 180 so that passing zero does no
    // harm: from 5 to 355 gives fmod(890, 360) - 180 = -10. The 540 keeps the argument of fmod
    // positive, since fmod takes the sign of its dividend.
    auto delta = [](float a, float b) { return std::fmod(a - b + 540.0f, 360.0f) - 180.0f; };
    EXPECT_NEAR(delta(wheel->transform()->localEulerAngles().x, wheelStart), -10, 1e-3f);
    EXPECT_NEAR(delta(radar->transform()->localEulerAngles().y, radarStart), 7.2f, 1e-3f);
}

// The turn runs backwards about z from the starting 10 degrees. Half the time gives 10 - 180 =
// -170 and the full time 10 - 360 = -350. The angle is read from the component's own field, which
// runs on past -180 where angles read from the transform may be folded.
TEST_F(Scenery, ATurnOnceGoesRoundInFifteenSecondsAndStops) {
    GameObject* rotor = make("Rotor");
    rotor->transform()->setEulerAngles(Vector3(0, 30, 10));
    auto* turn = rotor->AddComponent<Rotate>();
    frames(1);
    seconds(7.5f);
    EXPECT_NEAR(turn->angle.z, 10 - 180, 2.0f);
    EXPECT_NEAR(rotor->transform()->eulerAngles().y, 30, 1e-2f);
    // This brings the total to more than 15.5 s, past the end, so the tolerance can be tight.
    seconds(8);
    EXPECT_NEAR(turn->angle.z, 10 - 360, 1e-3f);
    seconds(2);
    EXPECT_NEAR(turn->angle.z, 10 - 360, 1e-3f) << "once";
}

TEST_F(Scenery, TexturesScrollAndTheArrowOffsetStartsOverAtTen) {
    GameObject* sea = make("Sea");
    auto* water = sea->AddComponent<MeshRenderer>();
    auto* scroll = sea->AddComponent<ScrollingUVs>();
    scroll->uvAnimationRate = Vector2(0.25f, -0.5f);
    // One second moves x by 0.25 and y by -0.5; the latter wraps to 0.5, which looks the same on a
    // repeating texture.
    seconds(1);
    EXPECT_NEAR(water->mainTextureOffset.x, 0.25f, 0.01f);
    EXPECT_NEAR(water->mainTextureOffset.y, 0.5f, 0.01f) << "held within one repeat";
    water->setEnabled(false);
    const Vector2 held = water->mainTextureOffset;
    seconds(1);
    EXPECT_EQ(water->mainTextureOffset, held) << "a hidden surface keeps its offset";

    GameObject* panel = make("Arrows");
    auto* look = panel->AddComponent<MeshRenderer>();
    // Start offsets that differ from zero show which axis the component writes and which it
    // leaves.
    look->mainTextureOffset = Vector2(0.3f, 0.7f);
    auto* arrows = panel->AddComponent<ArrowPanelAnimation>();
    // With both flags set, y still runs to minus the time, so the two directions do not cancel
    // out.
    arrows->front = true;
    arrows->backward = true;
    arrows->AnimationSpeed = 1;
    frames(1);
    EXPECT_FLOAT_EQ(look->mainTextureOffset.x, 0.3f) << "the other axis keeps its offset";
    EXPECT_NEAR(look->mainTextureOffset.y, -Time::time(), 1e-4f);
    // The speed is worked out from the current time so that time * speed is 10. The next frame
    // must then have zero length, or the time would move on and the product would miss the limit.
    arrows->AnimationSpeed = 10.0f / Time::time();  // exactly 10 this frame
    engine.runFrame(0.0f);
    EXPECT_FLOAT_EQ(arrows->offset, 0);
    arrows->front = false;
    arrows->ToLeft = true;
    // A low speed keeps time * speed well under 10, so the offset can be compared without a
    // restart in between.
    arrows->AnimationSpeed = 0.01f;
    frames(1);
    EXPECT_NEAR(look->mainTextureOffset.x, -Time::time() * 0.01f, 1e-4f);
}

TEST_F(Scenery, TheBlastLightFollowsItsCurveOnceEachTimeItIsEnabled) {
    GameObject* blast = make("Blast");
    // Inactive while it is put together, so that the curve and both multipliers are in place when
    // the component is first enabled.
    blast->SetActive(false);
    auto* light = blast->AddComponent<Light>();
    light->intensity = 7;
    auto* flash = blast->AddComponent<ExplosionsLightCurves>();
    // The curve rises from 0 to 1, stretched over 2 s and scaled to 8. After 1 s it stands at
    // half, 0.5 * 8 = 4, and from 2 s on it stays at 8.
    flash->LightCurve = ResponseCurve::Linear(0, 0, 1, 1);
    flash->GraphTimeMultiplier = 2;
    flash->GraphIntensityMultiplier = 8;
    blast->SetActive(true);
    EXPECT_FLOAT_EQ(light->intensity, 0) << "the curve's start, set when it is made";
    seconds(1);
    EXPECT_NEAR(light->intensity, 4, 0.1f);
    seconds(1.5f);
    EXPECT_NEAR(light->intensity, 8, 1e-3f);
    EXPECT_FALSE(flash->canUpdate);
    // Switching the object off and on restarts the curve: one frame of 0.02 s gives 0.02 / 2 * 8 =
    // 0.08, well below the 8 it had reached.
    blast->SetActive(false);
    blast->SetActive(true);
    frames(1);
    EXPECT_LT(light->intensity, 0.2f) << "a second blast flashes again";
}

TEST_F(Scenery, FreeLookTurnsWithTheAxesAndHoldsThePitch) {
    GameObject* eye = make("Eye");
    auto* look = eye->AddComponent<MouseLook>();
    look->sensitivityX = 2;
    look->sensitivityY = 10;
    frames(1);
    InputFeed::setAxis("Mouse X", 1);
    InputFeed::setAxis("Mouse Y", 1);
    // Ten frames at this sensitivity are enough to push the pitch to its limit of 60.
    frames(10);
    // The axes keep their values until set again, so they go back to zero before the last frame.
    InputFeed::setAxis("Mouse X", 0);
    InputFeed::setAxis("Mouse Y", 0);
    frames(1);
    EXPECT_FLOAT_EQ(look->rotationY, 60) << "held at maximumY";
    const Vector3 e = eye->transform()->localEulerAngles();
    // Looking up is a negative turn about x, and local angles read back from 0 to 360: 360 - 60 =
    // 300.
    EXPECT_NEAR(e.x, 300, 0.01f);  // -60
    EXPECT_GT(e.y, 1.0f);
}

TEST_F(Scenery, AButtonGivesUnderTheFingerAndSpringsBack) {
    GameObject* b = make("Btn");
    b->AddComponent<UiRect>();
    auto* button = b->AddComponent<Button>();
    auto* give = b->AddComponent<ButtonAnimation>();
    give->timeValue = 0.4f;
    frames(1);
    // The button must accept the hold, or there would be no press for the animation to answer.
    ASSERT_TRUE(button->Hold());
    frames(10);  // 0.2 s of 0.4: near the deepest
    EXPECT_TRUE(give->_pressed);
    EXPECT_LT(b->transform()->localScale().x, 0.9f);
    button->Release(false);
    frames(1);
    EXPECT_FALSE(give->_pressed);
    // With the frame before, this gives 0.32 s after the release for both axes to return to full
    // size.
    frames(15);
    EXPECT_NEAR(b->transform()->localScale().x, 1, 1e-3f);
    EXPECT_NEAR(b->transform()->localScale().y, 1, 1e-3f);
}

TEST_F(Scenery, APopSetsTheScaleAndEasesBackToIt) {
    GameObject* glow = make("Glow");
    // The odd z shows that the pop returns to the object's own scale and not to a uniform 1.
    glow->transform()->setLocalScale(Vector3(1, 1, 0.5f));
    auto* pop = glow->AddComponent<ScaleObj>();
    pop->_looptype = LoopType::none;
    pop->_time = 0.5f;
    frames(1);
    // Longer than the 0.5 s of the pop. The comparison below is exact, so the easing must end on
    // the stored scale itself and not just near it.
    seconds(0.6f);
    EXPECT_EQ(glow->transform()->localScale(), Vector3(1, 1, 0.5f));
}

TEST_F(Scenery, TheSmokeGoesOnAndOff) {
    GameObject* smoke = make("Smoke");
    smoke->SetActive(false);
    auto* ctrl = make("Plane")->AddComponent<SmokeCtrl>();
    ctrl->SmokeObj = smoke;
    // The static pointer is set as soon as the component is added, before a frame has run.
    EXPECT_EQ(SmokeCtrl::myScript, ctrl);
    ctrl->OnSmoke();
    EXPECT_TRUE(smoke->activeSelf());
    ctrl->OffSmoke();
    EXPECT_FALSE(smoke->activeSelf());
}

}  // namespace
}  // namespace sky::test
