// The aircraft's camera set: the cycle, and how each viewpoint drives the
// scene's main camera.
#include <gtest/gtest.h>

#include <functional>

#include "../engine/prefs/LogCapture.h"
#include "cameras/CockpitCam.h"
#include "cameras/OrbitCam.h"
#include "cameras/TowerCam.h"
#include "cameras/VelocityCam.h"
#include "engine/input/InputFeed.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene3d/Camera.h"
#include "flight/Aircraft.h"
#include "shared/Quaternion.h"

namespace sky::test {
namespace {

// Counts the activation callbacks it gets.
class CamProbe : public AircraftCamera {
public:
    // Totals since the probe was made, so the switch-on at the start of the scene is already
    // counted in.
    int enabledCalls = 0;
    int disabledCalls = 0;
    void OnCameraEnabled() override { ++enabledCalls; }
    void OnCameraDisabled() override { ++disabledCalls; }
    static void Describe(TypeInfo<CamProbe>& t) { DescribeCamera(t); }
};
SKY_COMPONENT(CamProbe)

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    // Compared axis by axis, so a failure tells which component is off.
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A main camera at the origin and an aircraft root "Plane" whose viewpoints
// the test adds as children.
class CameraSetTest : public ::testing::Test {
protected:
    void load(const std::function<void(Scene&, GameObject* plane)>& build) {
        // The builder stays registered after this call returns, so it holds its own copy of build;
        // the fixture's fields are reached through this.
        SceneManager::get().registerBuilder("Set", [&, build](Scene& s, std::string&) {
            GameObject* camera = s.createObject("MainCamera");
            camera->setTag("MainCamera");
            mainCamera = camera->AddComponent<Camera>();
            plane = s.createObject("Plane");
            aircraft = plane->AddComponent<Aircraft>();
            // Lets a test press the button by setting ManualButtonPressed, without the input feed.
            aircraft->ChangeCameraController.Source = InputController::InputSource::Manual;
            // Runs once plane and aircraft are set, because the builders and view() use both.
            build(s, plane);
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("Set", error)) << error;
    }
    template <class T>
    T* view(Scene& s, const char* name, float fieldOfView = 40) {
        // A child of the plane with a camera of its own. The lens values are recognisable, so a
        // test can tell when the main camera has taken them over. The Camera is added before the
        // view, so it is there when the view is made.
        GameObject* o = s.createObject(name, plane->transform());
        Camera* own = o->AddComponent<Camera>();
        own->fieldOfView = fieldOfView;
        own->nearClipPlane = 0.5f;
        own->farClipPlane = 5000;
        return o->AddComponent<T>();
    }
    // The default length is one physics step.
    void frame(float seconds = 0.02f) { engine.runFrame(seconds); }

    Engine engine;
    std::string error;
    // These point into the loaded scene, which owns the objects; another load sets them anew.
    Camera* mainCamera = nullptr;
    GameObject* plane = nullptr;
    Aircraft* aircraft = nullptr;
};

// ---- the cycle ----------------------------------------------------------

class CycleTest : public CameraSetTest {
protected:
    void loadProbes(int count, bool enabledAtStart = true) {
        load([&](Scene& s, GameObject*) {
            // Set while building, before the aircraft's first frame; the frame() after the load
            // then lets it collect its cameras and act on the flag.
            aircraft->AircraftEnabledAtStart = enabledAtStart;
            for (int i = 0; i < count; ++i) probes.push_back(view<CamProbe>(s, "View"));
        });
        frame();
    }
    // Checks that a single camera is on as well as which one. With two on, the result is -1 - 2 =
    // -3, so it cannot pass for an index or for "none".
    int activeIndex() const {
        int found = -1, active = 0;
        for (int i = 0; i < static_cast<int>(probes.size()); ++i)
            if (probes[i]->CameraActive) found = i, ++active;
        return active == 1 ? found : -1 - active;  // -1: none, below: several
    }
    std::vector<CamProbe*> probes;
};

TEST_F(CycleTest, ChangeCameraStepsThroughTheListAndWraps) {
    loadProbes(3);
    ASSERT_EQ(aircraft->AircraftCameras.size(), 3u);
    EXPECT_TRUE(aircraft->AircraftEnabled);
    EXPECT_EQ(activeIndex(), 0);
    for (int expected : {1, 2, 0, 1}) {
        aircraft->ChangeCamera();
        EXPECT_EQ(aircraft->CurrentCameraIndex, expected);
        EXPECT_EQ(activeIndex(), expected);
    }
    // 0 -> 1 -> 2 -> 0 -> 1: the wrap switched camera 2 off and camera 0 on again.
    EXPECT_EQ(probes[0]->enabledCalls, 2);
    EXPECT_EQ(probes[0]->disabledCalls, 2);
    // Camera 1 was entered at the first and fourth steps and is still on, hence one switch-off
    // less. That fourth step is also the second switch-off of camera 0.
    EXPECT_EQ(probes[1]->enabledCalls, 2);
    EXPECT_EQ(probes[1]->disabledCalls, 1);
    EXPECT_EQ(probes[2]->enabledCalls, 1);
    EXPECT_EQ(probes[2]->disabledCalls, 1);
}

TEST_F(CycleTest, ActivationCallbacksFireOnlyOnChange) {
    loadProbes(1);
    CamProbe* c = probes[0];
    c->SetCameraActive(true);  // already active
    // The one call comes from the start of the scene; the repeat above must add none.
    EXPECT_EQ(c->enabledCalls, 1);
    c->SetCameraActive(false);
    c->SetCameraActive(false);
    EXPECT_EQ(c->disabledCalls, 1);
    // With one camera the cycle lands on the same one: off, then on again.
    aircraft->ChangeCamera();
    EXPECT_TRUE(c->CameraActive);
    EXPECT_EQ(c->enabledCalls, 2);
}

TEST_F(CycleTest, EnableControlRestartsFromTheFirstCamera) {
    loadProbes(3);
    aircraft->ChangeCamera();
    aircraft->ChangeCamera();
    aircraft->EnableControl(false);
    // Switching control off already resets the index, before anything is enabled again.
    EXPECT_EQ(aircraft->CurrentCameraIndex, 0);
    EXPECT_EQ(activeIndex(), -1);
    // A step taken while control is off must not change where enabling starts.
    aircraft->ChangeCamera();
    aircraft->EnableControl(true);
    EXPECT_EQ(activeIndex(), 0);
}

TEST_F(CycleTest, ButtonCyclesOncePerPressAndOnlyWhileEnabled) {
    loadProbes(3, /*enabledAtStart=*/false);
    EXPECT_FALSE(aircraft->AircraftEnabled);
    EXPECT_EQ(activeIndex(), -1);
    InputController& button = aircraft->ChangeCameraController;
    button.ManualButtonPressed = true;
    frame();
    frame();
    EXPECT_EQ(activeIndex(), -1) << "control is off: the button does nothing";

    aircraft->AirCraftEnable();
    EXPECT_TRUE(aircraft->AircraftEnabled);
    EXPECT_EQ(activeIndex(), 0);
    // The button has been held since before control came on. Releasing it for a frame makes the
    // next press a new one.
    button.ManualButtonPressed = false;
    frame();
    button.ManualButtonPressed = true;
    for (int i = 0; i < 5; ++i) frame();  // held: one cycle
    EXPECT_EQ(activeIndex(), 1);
    button.ManualButtonPressed = false;
    frame();
    button.ManualButtonPressed = true;
    frame();
    EXPECT_EQ(activeIndex(), 2);
}

TEST_F(CycleTest, OnlyActiveDescendantsJoinTheList) {
    load([&](Scene& s, GameObject*) {
        probes.push_back(view<CamProbe>(s, "A"));
        // Switched off while the scene is being built, before the aircraft looks for cameras.
        view<CamProbe>(s, "Parked")->gameObject()->SetActive(false);
        GameObject* deep = s.createObject("Cockpit", plane->transform());
        // Two levels below the root and without a Camera beside it: the search covers the whole
        // subtree and goes by the view component.
        probes.push_back(s.createObject("Seat", deep->transform())->AddComponent<CamProbe>());
    });
    frame();
    ASSERT_EQ(aircraft->AircraftCameras.size(), 2u);
    EXPECT_EQ(aircraft->AircraftCameras[1], probes[1]);
}

TEST_F(CycleTest, NoCamerasIsRefusedAndAnIndexOutOfRangeRestarts) {
    // Captures from before the load, so the single error expected below covers the start and the
    // call together.
    LogCapture log;
    loadProbes(0);
    aircraft->ChangeCamera();
    EXPECT_EQ(log.errors().size(), 1u);

    // loadProbes appends, so the list must be empty for its positions to match the camera indices.
    probes.clear();
    loadProbes(2);
    aircraft->CurrentCameraIndex = 7;  // written from outside
    aircraft->ChangeCamera();
    EXPECT_EQ(aircraft->CurrentCameraIndex, 0);
    EXPECT_TRUE(probes[0]->CameraActive);
}

// ---- orbit view ---------------------------------------------------------

class OrbitTest : public CameraSetTest {
protected:
    void SetUp() override {
        // Runs no frame, so each test decides what happens before the view's first one.
        load([&](Scene& s, GameObject*) { orbit = view<OrbitCam>(s, "OrbitCam"); });
    }
    OrbitCam* orbit = nullptr;
};

TEST_F(OrbitTest, PlacesTheMainCameraFromHeadingAngleAndOffsets) {
    struct Case {
        const char* what;
        Vector3 euler;  // aircraft rotation
        float x, y, z, angle;
        Vector3 offset;  // expected camera point minus aircraft position
    };
    // The expected offsets follow (x + z sin(h + a), y, z cos(h + a)), with h the flat heading and
    // a the angle. Heading 90 and angle 180 make 270 degrees: 2 - 10 = -8 across and 0 along. The
    // x offset therefore lies on the world axis, not on the aircraft's right.
    const Case cases[] = {
        {"defaults, heading north", {0, 0, 0}, 2, 2, 10, 180, {2, 2, -10}},
        {"defaults, heading east", {0, 90, 0}, 2, 2, 10, 180, {-8, 2, 0}},
        {"nose up and banked: only the flat heading counts", {-40, 0, 70}, 2, 2, 10, 180, {2, 2, -10}},
        {"angle 90 swings to the right", {0, 0, 0}, 0, 5, 10, 90, {10, 5, 0}},
        {"victory swing, x at 25", {0, 0, 0}, 25, 2, 10, 180, {25, 2, -10}},
        {"crash lift, y at 50", {0, 180, 0}, 2, 50, 10, 180, {2, 50, 10}},
    };
    // Away from the origin, so a view that forgot to add the aircraft's position would fail.
    const Vector3 at(100, 50, 200);
    // Lets the view become active before the first case is measured.
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plane->transform()->setPositionAndRotation(at, Quaternion::Euler(c.euler));
        orbit->CameraXOffset = c.x;
        orbit->CameraYOffset = c.y;
        orbit->CameraZOffset = c.z;
        orbit->CameraAngle = c.angle;
        frame();
        Transform* cam = mainCamera->transform();
        expectNear(cam->position(), at + c.offset);
        // The view looks at the aircraft's position itself, so its direction is the offset
        // reversed.
        expectNear(cam->forward(), (-c.offset).normalized());
    }
}

TEST_F(OrbitTest, FirstFrameClaimsTheViewAndLendsTheLens) {
    frame();
    EXPECT_EQ(OrbitCam::myScript, orbit);
    EXPECT_EQ(orbit->TargetAeroplane, aircraft);
    EXPECT_TRUE(orbit->CameraActive);
    EXPECT_FALSE(orbit->GetComponent<Camera>()->enabled()) << "its own camera only lends settings";
    EXPECT_EQ(Camera::main(), mainCamera);
    // These three are the values view() gave to the child camera.
    EXPECT_FLOAT_EQ(mainCamera->fieldOfView, 40);
    EXPECT_FLOAT_EQ(mainCamera->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(mainCamera->farClipPlane, 5000);
}

// The end-of-flight shots reach the view through its type table, by name.
TEST_F(OrbitTest, SwitchedOffByNameItLeavesTheMainCameraWhereItWas) {
    frame();
    const TypeInfoBase* type = TypeRegistry::find("OrbitCam");
    ASSERT_NE(type, nullptr);
    // Callers go by these strings, so a field renamed in or dropped from the type table shows up
    // here.
    for (const char* field :
         {"CameraXOffset", "CameraYOffset", "CameraZOffset", "CameraAngle", "CameraActive"})
        EXPECT_NE(type->findField(field), nullptr) << field;
    const OperationInfo* off = type->findOperation("SetCameraActive");
    ASSERT_NE(off, nullptr);
    // The call below passes a bool, so the kind of argument is part of what callers rely on.
    ASSERT_EQ(off->arg, ArgKind::Bool);

    orbit->CameraXOffset = 25;
    frame();
    const Vector3 left = mainCamera->transform()->position();
    expectNear(left, Vector3(25, 2, -10));
    off->call(*orbit, OperationArg(false));
    EXPECT_FALSE(orbit->CameraActive);
    // The aircraft and an offset both change after the switch-off, so one more update by the view
    // would move the camera away from the recorded point.
    plane->transform()->setPosition(Vector3(0, 300, 900));
    orbit->CameraYOffset = 50;
    frame();
    expectNear(mainCamera->transform()->position(), left);
}

TEST_F(OrbitTest, WithoutAnAircraftOnTheRootItDoesNothing) {
    LogCapture log;
    frame();
    // Puts the aircraft's own view out of action, leaving the stray one as the only view that
    // could move the main camera.
    aircraft->EnableControl(false);
    GameObject* loose = SceneManager::get().activeScene()->createObject("Loose");
    loose->transform()->setPosition(Vector3(5, 5, 5));
    OrbitCam* stray = loose->AddComponent<OrbitCam>();
    frame();
    // No aircraft lists this view, so it is switched on by hand. The camera is placed after that,
    // to catch a write in the next frame.
    stray->SetCameraActive(true);
    mainCamera->transform()->setPosition(Vector3(1, 2, 3));
    frame();
    expectNear(mainCamera->transform()->position(), Vector3(1, 2, 3));
    EXPECT_TRUE(log.errors().empty());
}

// ---- tower, fly-by and cockpit views ------------------------------------

TEST_F(CameraSetTest, TowerStaysPutLooksAtTheAircraftAndClampsItsZoom) {
    TowerCam* tower = nullptr;
    load([&](Scene& s, GameObject*) {
        tower = view<TowerCam>(s, "Tower", 60);
        // With the plane at the origin and not turned, this local position is also the world
        // position checked below.
        tower->transform()->setLocalPosition(Vector3(0, 10, -50));
        tower->ZoomInputAxis = "Zoom";
        tower->ZoomSpeed = 10000;
    });
    frame();
    expectNear(tower->IntitialWorldPosition, Vector3(0, 10, -50));
    plane->transform()->setPosition(Vector3(30, 10, 0));  // the tower is its child, yet stays
    InputFeed::setAxis("Zoom", 1);  // 10000 deg/s: far past the lower limit in one frame
    frame();
    Transform* cam = mainCamera->transform();
    expectNear(cam->position(), Vector3(0, 10, -50));
    // From the tower at (0, 10, -50) to the aircraft at (30, 10, 0).
    expectNear(cam->forward(), Vector3(30, 0, 50).normalized());
    // The zoom is kept in the tower's own camera and reaches the main camera from there. One frame
    // takes 10000 * 0.02 = 200 degrees off 60, which stops at 1.
    EXPECT_FLOAT_EQ(tower->GetComponent<Camera>()->fieldOfView, 1);
    EXPECT_FLOAT_EQ(mainCamera->fieldOfView, 1);
    // The other way, 1 + 200 = 201 stops at 179.
    InputFeed::setAxis("Zoom", -1);
    frame();
    EXPECT_FLOAT_EQ(mainCamera->fieldOfView, 179);
}

TEST_F(CameraSetTest, FlyByRidesTheInitialGroundTrackAndJumpsAheadEvery15Seconds) {
    VelocityCam* flyBy = nullptr;
    Rigidbody* body = nullptr;
    load([&](Scene& s, GameObject* p) {
        body = p->AddComponent<Rigidbody>();
        // Without gravity the climb stays at 5 m/s, which the height checks below count on.
        body->setUseGravity(false);
        // Enabled by hand further down, once the body is moving, because the view takes its track
        // from the velocity at activation.
        aircraft->AircraftEnabledAtStart = false;
        flyBy = view<VelocityCam>(s, "FlyBy");
    });
    frame();
    body->setVelocity(Vector3(0, 5, 30));  // climbing at 5 m/s
    frame();
    aircraft->AirCraftEnable();
    const Vector3 start = plane->transform()->position();
    // The track runs along z, so the view starts 20 m ahead, 10 m to the side and 10 m up. The
    // climb is left out of its velocity.
    expectNear(flyBy->CurrentPosition, start + Vector3(10, 10, 20));
    expectNear(flyBy->Velocity, Vector3(0, 0, 30));
    flyBy->SetCameraActive(true);  // already active: no jump
    expectNear(flyBy->CurrentPosition, start + Vector3(10, 10, 20));

    for (int i = 0; i < 50; ++i) frame();  // one second
    Vector3 rel = mainCamera->transform()->position() - plane->transform()->position();
    EXPECT_NEAR(rel.z, 20, 0.05f);      // same speed along the track
    EXPECT_NEAR(rel.y, 10 - 5, 0.05f);  // the climb is not followed
    // It looked at the aircraft before this step's physics moved it on.
    const Vector3 looked = plane->transform()->position() - Vector3(0, 5, 30) * 0.02f;
    expectNear(mainCamera->transform()->forward(),
               (looked - mainCamera->transform()->position()).normalized());

    for (int i = 0; i < 750; ++i) frame();  // sixteen seconds in: one jump ahead, a second ago
    rel = mainCamera->transform()->position() - plane->transform()->position();
    // The jump at fifteen seconds restarted the count, so about one second is on it.
    EXPECT_LT(flyBy->CurrentTime, 1.1f);
    // The jump set the height back to 10 m and a second of climbing took 5 m off. A jump one frame
    // early or late changes this by 5 * 0.02 = 0.1 m, hence the wider tolerance.
    EXPECT_NEAR(rel.y, 10 - 5, 0.2f);
    EXPECT_NEAR(rel.x, 10, 0.01f);
}

TEST_F(CameraSetTest, CockpitLooksAroundWithTheDragAboutItsParentsAxes) {
    CockpitCam* cockpit = nullptr;
    load([&](Scene& s, GameObject*) {
        // Facing east, the plane's forward is world x, so the local seat (0, 1, 2) lies at (2, 1,
        // 0) in the world.
        plane->transform()->setRotation(Quaternion::Euler(0, 90, 0));  // heading east
        cockpit = view<CockpitCam>(s, "Cockpit");
        cockpit->transform()->setLocalPosition(Vector3(0, 1, 2));
    });
    // The expected turns are pixels * 10 * dt, so with this frame length 60 pixels make 10
    // degrees.
    const float dt = 1.0f / 60;
    InputFeed::mouseMove(Vector2(500, 300));
    frame(dt);
    InputFeed::mouseButton(0, true);
    InputFeed::mouseMove(Vector2(900, 100));  // the press frame takes no turn from a stale pointer
    frame(dt);
    EXPECT_FLOAT_EQ(cockpit->yRotation, 0);
    EXPECT_FLOAT_EQ(cockpit->xRotation, 0);

    InputFeed::mouseMove(Vector2(900, 160));  // 60 px up in one frame: 10 degrees nose up
    frame(dt);
    EXPECT_NEAR(cockpit->xRotation, -10, 1e-3f);
    const float r = 10 * Mathf::Deg2Rad;
    // East raised by 10 degrees. A negative xRotation is nose up, while the direction's y is
    // positive.
    expectNear(mainCamera->transform()->forward(), Vector3(std::cos(r), std::sin(r), 0));
    expectNear(mainCamera->transform()->position(), Vector3(2, 1, 0));
    EXPECT_FLOAT_EQ(mainCamera->fieldOfView, 40);

    InputFeed::mouseMove(Vector2(1000, 160));  // 100 px right: about 16.7 degrees of yaw
    frame(dt);
    EXPECT_NEAR(cockpit->yRotation, 100.0f * 10 / 60, 1e-3f);
    EXPECT_NEAR(cockpit->xRotation, -10, 1e-3f);
    // The yaw is applied to the direction already pitched. The plane is level, so its up axis is
    // the world's.
    Vector3 expected =
        Quaternion::AngleAxis(cockpit->yRotation, Vector3::up()) * Vector3(std::cos(r), std::sin(r), 0);
    expectNear(mainCamera->transform()->forward(), expected);

    InputFeed::mouseButton(0, false);
    InputFeed::mouseMove(Vector2(0, 0));  // moving without a press does not look around
    // Two frames, to cover the one with the release and one after it.
    frame(dt);
    frame(dt);
    EXPECT_NEAR(cockpit->yRotation, 100.0f * 10 / 60, 1e-3f);
}

}  // namespace
}  // namespace sky::test
