// The small camera helpers: drag tumble about a pivot, pointer orbit about
// the screen centre, and the boarding-scene camera.
#include <gtest/gtest.h>

#include "../engine/prefs/LogCapture.h"
#include "cameras/CamOrbit.h"
#include "cameras/CaneraTumble.h"
#include "cameras/FollowCameraBus.h"
#include "cameras/VictoryShot.h"
#include "engine/input/InputFeed.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "shared/Quaternion.h"

namespace sky::test {
namespace {

// Compares axis by axis, so a failure shows which coordinate is off. The reported line lies in
// this helper, so callers that loop over cases add a SCOPED_TRACE to name the case.
void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder leaves the scene empty; tests add their objects to the active scene after
        // loading. The scene pointer can only be fetched once loadNow has succeeded.
        SceneManager::get().registerBuilder("Tools", [](Scene&, std::string&) { return true; });
        ASSERT_TRUE(SceneManager::get().loadNow("Tools", error)) << error;
        scene = SceneManager::get().activeScene();
    }
    void frame() { engine.runFrame(0.02f); }

    Engine engine;
    std::string error;
    Scene* scene = nullptr;
};

// ---- CaneraTumble -------------------------------------------------------

// A camera 10 m behind a pivot, second of three children of "Rig".
class TumbleTest : public CameraToolsTest {
protected:
    void SetUp() override {
        // The base set-up must come first, since scene is null until it has run.
        CameraToolsTest::SetUp();
        rig = scene->createObject("Rig");
        // The rig stands away from the origin, so mixing up local and world positions would show
        // in the checks.
        rig->transform()->setPosition(Vector3(100, 0, 0));
        // The siblings on both sides put the camera at index 1, which tells a parent inserted in
        // its place from one added first or last.
        scene->createObject("Before", rig->transform());
        camera = scene->createObject("Camera", rig->transform());
        camera->transform()->setPosition(Vector3(100, 2, -10));
        scene->createObject("After", rig->transform());
        pivot = scene->createObject("Pivot");
        pivot->transform()->setPosition(Vector3(100, 2, 0));
        tumble = camera->AddComponent<CaneraTumble>();
        tumble->pivotPoint = pivot;
        frame();
    }
    GameObject* rig = nullptr;
    GameObject* camera = nullptr;
    GameObject* pivot = nullptr;
    CaneraTumble* tumble = nullptr;
};

// startCamFun puts a new object at the pivot's position, in the camera's old slot under the rig,
// and hangs the camera below it. Turning that parent then carries the camera round the pivot,
// which the drag test relies on.
TEST_F(TumbleTest, StartInsertsThePivotInTheCamerasPlace) {
    tumble->startCamFun();
    GameObject* parent = tumble->camParent;
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->name(), "camParent");
    EXPECT_EQ(parent->transform()->parent(), rig->transform());
    EXPECT_EQ(parent->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(camera->transform()->parent(), parent->transform());
    expectNear(parent->transform()->position(), Vector3(100, 2, 0));
    expectNear(camera->transform()->position(), Vector3(100, 2, -10));  // the camera does not move
}

TEST_F(TumbleTest, HorizontalDragsTurnTheCameraAboutThePivot) {
    struct Case {
        const char* what;
        bool natural;
        bool mouse;
        int finger;
        float degrees;  // expected turn for a 100 px drag to the right
    };
    // 100 px make 30 degrees, or 0.3 degrees per pixel. At +30 the camera goes from (100, 2, -10)
    // to about (95, 2, -8.66), and at -30 to about (105, 2, -8.66).
    const Case cases[] = {
        {"mouse", true, true, 0, 30},
        {"mouse, reversed", false, true, 0, -30},
        {"finger 0", true, false, 0, 30},
        {"another finger does nothing", true, false, 1, 0},
    };
    tumble->startCamFun();
    Transform* parent = tumble->camParent->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The parent keeps its turn from the case before, so it is set back to put the camera
        // straight behind the pivot again.
        parent->setRotation(Quaternion::identity());
        tumble->naturalMotion = c.natural;
        tumble->StartRot = true;
        if (c.mouse) {
            // The pointer is placed before the button goes down, and the press frame must add no
            // turn: a jump from its earlier spot would spoil the 100 px total.
            InputFeed::mouseMove(Vector2(600, 300));
            InputFeed::mouseButton(0, true);
            frame();
            // The drag is split into two 50 px steps of 15 degrees each, so the turn must add up
            // over frames. The changes in y must have no effect.
            InputFeed::mouseMove(Vector2(650, 320));
            frame();
            InputFeed::mouseMove(Vector2(700, 310));
            frame();
            InputFeed::mouseButton(0, false);
            frame();
        } else {
            InputFeed::touchBegin(c.finger, Vector2(600, 300));
            frame();
            InputFeed::touchMove(c.finger, Vector2(700, 300));
            frame();
            frame();  // resting: no more turn
            InputFeed::touchEnd(c.finger, Vector2(700, 300));
            frame();
        }
        Vector3 expectedCamera = Vector3(100, 2, 0) + Quaternion::Euler(0, c.degrees, 0) * Vector3(0, 0, -10);
        expectNear(camera->transform()->position(), expectedCamera);
        tumble->StartRot = false;
        InputFeed::mouseMove(Vector2(100, 100));  // ignored while off
        frame();
        expectNear(camera->transform()->position(), expectedCamera);
    }
}

TEST_F(TumbleTest, WithoutAPivotNothingIsMade) {
    LogCapture log;
    // SetUp has assigned a pivot, so it is cleared before the call. The call must then log one
    // error and leave the camera under the rig.
    tumble->pivotPoint = nullptr;
    tumble->startCamFun();
    EXPECT_EQ(tumble->camParent, nullptr);
    EXPECT_EQ(camera->transform()->parent(), rig->transform());
    EXPECT_EQ(log.errors().size(), 1u);
    tumble->StartRot = true;  // dragging without a pivot is harmless
    InputFeed::mouseButton(0, true);
    frame();
    InputFeed::mouseMove(Vector2(400, 0));
    frame();
}

// ---- CamOrbit ------------------------------------------------------------

TEST_F(CameraToolsTest, PointerOrbitTurnsByTheSweptAngleAboutTheScreenCentre) {
    // Screen 1280 x 720, centre (640, 360).
    struct Case {
        const char* what;
        Vector2 from, to;
        float yaw;  // expected change
    };
    // Seen from the centre, (740, 360) lies at 0 degrees and (640, 460) at 90, with y growing
    // upwards. In the last case both points lie at 0 degrees, so only the distance changes and the
    // yaw must not.
    const Case cases[] = {
        {"quarter turn anticlockwise on screen", {740, 360}, {640, 460}, 90},
        {"quarter turn clockwise on screen", {640, 460}, {740, 360}, -90},
        {"along a ray from the centre: no turn", {700, 360}, {900, 360}, 0},
    };
    GameObject* o = scene->createObject("Turntable");
    CamOrbit* orbit = o->AddComponent<CamOrbit>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from pitch 20, yaw 10 and roll 5, so the yaws to expect are 100,
        // -80 and 10. The nonzero pitch and roll make it visible that they are dropped.
        o->transform()->setRotation(Quaternion::Euler(20, 10, 5));
        InputFeed::mouseMove(c.from);
        InputFeed::mouseButton(0, true);
        frame();
        // The press frame has to store the pointer position, because the next frame measures the
        // swept angle from it.
        EXPECT_FLOAT_EQ(orbit->lastFramePos.x, c.from.x);
        InputFeed::mouseMove(c.to);
        frame();
        // Pitch and roll are dropped; the yaw grows by the swept angle.
        expectNear(o->transform()->forward(), Quaternion::Euler(0, 10 + c.yaw, 0) * Vector3::forward());
        // The forward direction cannot show a leftover roll, so the up direction is checked too.
        expectNear(o->transform()->up(), Vector3::up());
        // Without the release, the jump to the next case's starting point would count as part of
        // this drag.
        InputFeed::mouseButton(0, false);
        frame();
    }
}

// ---- FollowCameraBus -----------------------------------------------------

TEST_F(CameraToolsTest, BusCameraKeepsLookingAtItsObject) {
    GameObject* cam = scene->createObject("BusCam");
    cam->transform()->setPosition(Vector3(0, 10, 0));
    FollowCameraBus* bus = cam->AddComponent<FollowCameraBus>();
    // With LookObj still null, the frame must leave the camera's rotation as it was.
    frame();  // nothing to look at yet
    expectNear(cam->transform()->forward(), Vector3::forward());

    GameObject* plane = scene->createObject("Plane");
    plane->transform()->setPosition(Vector3(30, 10, 40));
    bus->LookObj = plane;
    frame();
    // From (0, 10, 0) to (30, 10, 40) is (30, 0, 40), of length 50, hence (0.6, 0, 0.8).
    expectNear(cam->transform()->forward(), Vector3(0.6f, 0, 0.8f));
    // Moving the object behind the camera shows that the aim is renewed in later frames, not just
    // set once when LookObj is assigned.
    plane->transform()->setPosition(Vector3(0, 10, -5));
    frame();
    expectNear(cam->transform()->forward(), Vector3(0, 0, -1));
}

TEST_F(CameraToolsTest, BusCameraChangeTargetMovesToTheSecondFraming) {
    GameObject* holder = scene->createObject("Holder");
    GameObject* target = scene->createObject("Target", holder->transform());
    GameObject* other = scene->createObject("Elsewhere");
    // Target2 starts under a different parent, so the move to Target's holder can be seen.
    GameObject* target2 = scene->createObject("Target2", other->transform());
    target2->transform()->setPosition(Vector3(5, 6, 7));
    GameObject* look = scene->createObject("Look");
    GameObject* look2 = scene->createObject("Look2");
    look2->transform()->setPosition(Vector3(-1, 2, -3));
    FollowCameraBus* bus = scene->createObject("BusCam")->AddComponent<FollowCameraBus>();
    bus->targetObj = target;
    bus->targetObj2 = target2;
    bus->LookObj = look;
    bus->LookObj2 = look2;

    // The call acts at once, with no frame run in between. Target2 joins Target's parent without
    // moving in the world, then Target takes Target2's position and Look takes Look2's.
    bus->ChangeTarget();
    EXPECT_EQ(target2->transform()->parent(), holder->transform());
    expectNear(target2->transform()->position(), Vector3(5, 6, 7));
    expectNear(target->transform()->position(), Vector3(5, 6, 7));
    expectNear(look->transform()->position(), Vector3(-1, 2, -3));

    LogCapture log;
    // One missing reference is enough: the other three are still set, and the call must log
    // exactly one error.
    bus->LookObj2 = nullptr;
    bus->ChangeTarget();
    EXPECT_EQ(log.errors().size(), 1u);
}

// ---- VictoryShot ---------------------------------------------------------

// The shot's camera point follows the aircraft's level heading (pitch and
// roll left out) and leads by its level velocity only.
TEST_F(CameraToolsTest, VictoryShotStandsBesideTheLevelHeadingAndLeadsByTheLevelSpeed) {
    GameObject* plane = scene->createObject("Plane");
    plane->transform()->setPosition(Vector3(100, 50, 200));
    Rigidbody* body = plane->AddComponent<Rigidbody>();
    // Gravity is off, so the body's velocity is just what each case sets.
    body->setUseGravity(false);
    VictoryShot* shot = plane->AddComponent<VictoryShot>();
    shot->Offset = Vector3(-30, 5, 10);
    shot->LeadSeconds = 2;
    const struct {
        const char* what;
        Vector3 euler;  // pitch, heading, roll
        Vector3 velocity;
        Vector3 expected;  // camera point minus the aircraft's position
    } cases[] = {
        {"north, stopped", {0, 0, 0}, {0, 0, 0}, {-30, 5, 10}},
        {"east, stopped", {0, 90, 0}, {0, 0, 0}, {10, 5, 30}},
        {"north, nose down and banked", {-20, 0, 40}, {0, 0, 0}, {-30, 5, 10}},
        {"north, flying and sinking", {0, 0, 0}, {0, -6, 45}, {-30, 5, 100}},
        {"straight down", {90, 0, 0}, {0, 0, 0}, {-30, 5, 10}},
    };
    // The expected point is Offset turned by the heading, plus the level velocity times
    // LeadSeconds. Facing east, (-30, 5, 10) turns into (10, 5, 30). Flying north at 45 for 2
    // seconds adds 90 to z, giving 100, while the sink rate of 6 leaves y at 5. Pointing straight
    // down leaves no level direction to take from the nose, and the result must equal the one for
    // north.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plane->transform()->setRotation(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z));
        body->setVelocity(c.velocity);
        // Taking off the aircraft's position leaves only offset and lead. No frame runs, so
        // CameraPoint must work from the current rotation and velocity.
        expectNear(shot->CameraPoint() - plane->transform()->position(), c.expected, 1e-2f);
    }
    const TypeInfoBase* type = TypeRegistry::find("VictoryShot");
    ASSERT_NE(type, nullptr);
    // An empty string means that the settings are accepted; a refusal returns text.
    EXPECT_EQ(type->validate(*shot), "");
    shot->Offset = Vector3(-30, -5, 10);  // under the aircraft: the ground
    EXPECT_NE(type->validate(*shot), "");
    // The good offset is put back first, so the lead of 60 seconds is the only thing left to
    // refuse.
    shot->Offset = Vector3(-30, 5, 10);
    shot->LeadSeconds = 60;
    EXPECT_NE(type->validate(*shot), "");
}

}  // namespace
}  // namespace sky::test
