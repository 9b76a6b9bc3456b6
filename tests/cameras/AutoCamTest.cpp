#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../engine/prefs/LogCapture.h"
#include "cameras/AutoCam.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene3d/Camera.h"
#include "flight/AeroplaneController.h"
#include "shared/Quaternion.h"

namespace sky::test {
namespace {

constexpr float kStep = 0.02f;

float headingOf(Vector3 forward) {
    return std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
}

// A rig (root with AutoCam, pivot, camera) at the origin and the player's
// aeroplane, optionally with a camera point 4 m up and 12 m back.
class AutoCamTest : public ::testing::Test {
protected:
    void SetUp() override {
        AutoCam::CanFollow = true;
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        AutoCam::CanFollow = false;
        PlayerPrefs::DeleteAll();
    }

    void load(bool withCamPos = false, std::function<void(Scene&)> more = {}) {
        SceneManager::get().registerBuilder("Rig", [=, this](Scene& s, std::string&) {
            GameObject* root = s.createObject("Rig");
            rig = root->AddComponent<AutoCam>();
            GameObject* pivot = s.createObject("Pivot", root->transform());
            GameObject* camera = s.createObject("MainCamera", pivot->transform());
            camera->setTag("MainCamera");
            camera->AddComponent<Camera>();
            plane = s.createObject("Plane");
            plane->setTag("Player");
            if (withCamPos) {
                point = s.createObject("CamPos", plane->transform());
                point->transform()->setLocalPosition({0, 4, -12});
                plane->AddComponent<AeroplaneController>()->CamPos = point;
            }
            if (more) more(s);
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("Rig", error)) << error;
    }

    // Frames of one physics step each; `place` puts the aeroplane where it is at time t.
    void fly(float seconds, const std::function<void(float)>& place = {}) {
        int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) {
            clock += kStep;
            if (place) place(clock);
            engine.runFrame(kStep);
        }
    }
    void spin(float seconds, float degreesPerSecond) {
        fly(seconds, [&](float) {
            heading += degreesPerSecond * kStep;
            plane->transform()->setRotation(Quaternion::Euler(0, heading, 0));
        });
    }

    Engine engine;
    std::string error;
    AutoCam* rig = nullptr;
    GameObject* plane = nullptr;
    GameObject* point = nullptr;
    float clock = 0;
    float heading = 0;
};

TEST_F(AutoCamTest, RecordsCameraAndPivotAtCreation) {
    load();
    ASSERT_NE(rig->cam(), nullptr);
    EXPECT_EQ(rig->cam()->gameObject()->name(), "MainCamera");
    ASSERT_NE(rig->pivot(), nullptr);
    EXPECT_EQ(rig->pivot()->gameObject()->name(), "Pivot");
    EXPECT_EQ(AutoCam::myScript, rig);
}

// The rig as a scene file lays it out: root with AutoCam, pivot, camera.
TEST_F(AutoCamTest, ReadsTheRigFromASceneFile) {
    auto build = [&](const std::string& autoCamFields, Scene& scene) {
        Json doc;
        std::string text = R"({"objects": [
            {"name": "BusPoints", "children": [{"name": "L1"}, {"name": "L2"}]},
            {"name": "CameraRig", "components": [{"type": "AutoCam", )" +
                           autoCamFields + R"(}],
             "children": [{"name": "Pivot", "children": [
                {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]}]}]})";
        return SceneLoader::parse(text, "rig.json", doc, error) &&
               SceneLoader::build(doc, "rig.json", scene, error);
    };
    Scene good("Good");
    ASSERT_TRUE(
        build(R"("m_UpdateType": "LateUpdate", "m_MoveSpeed": 5, "BusPos": ["BusPoints/L1", "BusPoints/L2"])",
              good))
        << error;
    auto* autoCam = good.findByPath("CameraRig")->GetComponent<AutoCam>();
    ASSERT_NE(autoCam, nullptr);
    EXPECT_EQ(autoCam->m_UpdateType, TargetFollower::UpdateType::LateUpdate);
    EXPECT_EQ(autoCam->m_MoveSpeed, 5);
    ASSERT_EQ(autoCam->BusPos.size(), 2u);
    EXPECT_EQ(autoCam->BusPos[1], good.findByPath("BusPoints/L2"));
    EXPECT_TRUE(autoCam->m_AutoTargetPlayer);  // untouched fields keep their defaults
    EXPECT_EQ(autoCam->m_SpinTurnLimit, 90);

    Scene bad("Bad");
    EXPECT_FALSE(build(R"("m_MoveSpeed": -1)", bad));
    EXPECT_NE(error.find("CameraRig"), std::string::npos) << error;
}

// Chasing an aeroplane in level flight: the rig settles behind it along its
// nose (at its camera point, or at the aeroplane itself without one) and
// faces where it faces.
TEST_F(AutoCamTest, ChasesTheCameraPointBehindTheNose) {
    for (bool withCamPos : {true, false}) {
        SCOPED_TRACE(withCamPos ? "with CamPos" : "without CamPos");
        load(withCamPos);
        const float speed = 40, headingDeg = 30;
        const Vector3 start(100, 50, 0);
        const Vector3 forward = Quaternion::Euler(0, headingDeg, 0) * Vector3::forward();
        plane->transform()->setRotation(Quaternion::Euler(0, headingDeg, 0));
        clock = 0;
        auto place = [&](float t) { plane->transform()->setPosition(start + forward * (speed * t)); };

        fly(kStep, place);
        Transform* chased = withCamPos ? point->transform() : plane->transform();
        // One step: a lerp from the origin by dt * m_MoveSpeed.
        EXPECT_TRUE(rig->transform()->position() == chased->position() * (kStep * 3))
            << rig->transform()->position().x;
        EXPECT_EQ(rig->MyCam, chased->gameObject());

        fly(10, place);
        const float a = kStep * rig->m_MoveSpeed;
        const float lag = speed * kStep * (1 - a) / a;  // settled distance of a per-step lerp
        Vector3 offset = rig->transform()->position() - plane->transform()->position();
        float along = Vector3::Dot(offset, forward);
        EXPECT_NEAR(along, -(lag + (withCamPos ? 12 : 0)), 0.05f);
        EXPECT_NEAR(offset.y, withCamPos ? 4 : 0, 0.01f);
        EXPECT_NEAR((offset - forward * along - Vector3(0, offset.y, 0)).magnitude(), 0, 0.01f);
        EXPECT_LT(Vector3::Angle(rig->transform()->forward(), forward), 0.5f);
    }
}

// The turn amount settles at InverseLerp(limit, 0.75 limit, spin rate).
TEST_F(AutoCamTest, SpinRateSetsHowMuchTheRigTurns) {
    struct Case {
        float degreesPerSecond, turnAmount;
    };
    for (Case c : {Case{0, 1}, {60, 1}, {78.75f, 0.5f}, {100, 0}, {-100, 0}}) {
        SCOPED_TRACE(c.degreesPerSecond);
        load();
        heading = 0;
        spin(5, c.degreesPerSecond);
        EXPECT_NEAR(rig->m_CurrentTurnAmount, c.turnAmount, 0.01f);
    }
}

TEST_F(AutoCamTest, FastSpinStopsTurningQuicklyAndSlowSpinResumesSlowly) {
    load();
    rig->m_CurrentTurnAmount = 1;
    spin(0.3f, 100);
    EXPECT_LT(rig->m_CurrentTurnAmount, 0.05f);
    float rigHeading = headingOf(rig->transform()->forward());
    spin(0.7f, 100);
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(rigHeading, headingOf(rig->transform()->forward()))), 2.0f);

    spin(0.5f, 30);
    EXPECT_GT(rig->m_CurrentTurnAmount, 0.1f);
    EXPECT_LT(rig->m_CurrentTurnAmount, 0.6f);  // one-second smoothing on the way back
    spin(4, 30);
    EXPECT_GT(rig->m_CurrentTurnAmount, 0.99f);

    rig->m_SpinTurnLimit = 0;  // no guard: full turning whatever the spin
    rig->m_CurrentTurnAmount = 0;
    spin(kStep, 500);
    EXPECT_EQ(rig->m_CurrentTurnAmount, 1);
}

// Velocity mode aims along the body's motion once it is fast enough, and
// along the nose below m_TargetVelocityLowerLimit.
TEST_F(AutoCamTest, VelocityModeAimsAlongTheMotion) {
    struct Case {
        float speed;
        Vector3 aim;
    };
    for (Case c : {Case{20, Vector3::right()}, {2, Vector3::forward()}}) {
        SCOPED_TRACE(c.speed);
        Rigidbody* body = nullptr;
        load(false, [&](Scene&) {
            body = plane->AddComponent<Rigidbody>();
            body->setUseGravity(false);
            body->setDrag(0);
        });
        rig->m_FollowVelocity = true;
        fly(10, [&](float) { body->setVelocity({c.speed, 0, 0}); });
        EXPECT_EQ(rig->targetBody, body);
        EXPECT_NEAR(rig->m_CurrentTurnAmount, 1, 1e-3f);
        EXPECT_LT(Vector3::Angle(rig->transform()->forward(), c.aim), 0.5f);
    }
}

TEST_F(AutoCamTest, TiltIsFollowedOnlyWhenAsked) {
    for (bool tilt : {true, false}) {
        SCOPED_TRACE(tilt);
        load();
        rig->m_FollowTilt = tilt;
        plane->transform()->setRotation(Quaternion::Euler(-30, 45, 0));  // nose 30 degrees up
        fly(15);
        Vector3 f = rig->transform()->forward();
        EXPECT_NEAR(f.y, tilt ? 0.5f : 0.0f, 0.01f);
        EXPECT_NEAR(headingOf(f), 45, 0.5f);
    }
}

// The rig's up leans towards the aeroplane's at m_RollSpeed, so a bank is
// followed slowly and fully; with m_RollSpeed 0 the rig stays level.
TEST_F(AutoCamTest, RollIsFollowedSlowly) {
    for (float rollSpeed : {0.2f, 0.0f}) {
        SCOPED_TRACE(rollSpeed);
        load();
        rig->m_RollSpeed = rollSpeed;
        plane->transform()->setRotation(Quaternion::Euler(0, 0, 30));
        fly(2);
        float early = Vector3::Angle(rig->transform()->up(), Vector3::up());
        fly(38);
        float late = Vector3::Angle(rig->transform()->up(), Vector3::up());
        if (rollSpeed > 0) {
            EXPECT_GT(early, 2);
            EXPECT_LT(early, 10);
            EXPECT_NEAR(late, 30, 0.1f);
        } else {
            EXPECT_LT(early + late, 0.01f);
        }
    }
}

TEST_F(AutoCamTest, StaysPutUntilTheTaskIsAssignedAndWhenSwitchedOff) {
    AutoCam::CanFollow = false;
    load();
    const Vector3 placed(5, 5, 5);
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    rig->transform()->setPositionAndRotation(placed, turned);
    plane->transform()->setPosition({200, 0, 0});
    fly(1);
    EXPECT_TRUE(rig->transform()->position() == placed);
    EXPECT_TRUE(rig->transform()->rotation() == turned);

    AutoCam::CanFollow = true;
    fly(kStep);
    EXPECT_FALSE(rig->transform()->position() == placed);

    rig->setEnabled(false);  // the level controller at level completion
    Vector3 frozen = rig->transform()->position();
    fly(1);
    EXPECT_TRUE(rig->transform()->position() == frozen);
}

// m_UpdateType picks the moment; one frame of 0.04 s holds two physics steps.
TEST_F(AutoCamTest, UpdateTypeChoosesWhenTheStepRuns) {
    struct Case {
        TargetFollower::UpdateType type;
        float movedShare;  // of the way to the camera point after the frame
    };
    const float fixed = 1 - 0.94f * 0.94f;
    for (Case c : {Case{TargetFollower::UpdateType::FixedUpdate, fixed},
                   {TargetFollower::UpdateType::LateUpdate, 0.12f},
                   {TargetFollower::UpdateType::ManualUpdate, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        load();
        rig->m_UpdateType = c.type;
        plane->transform()->setPosition({0, 0, 100});
        engine.runFrame(0.04f);
        EXPECT_NEAR(rig->transform()->position().z, 100 * c.movedShare, 1e-3f);
        rig->ManualUpdate();  // a no-op unless the rig is manual
        EXPECT_NEAR(rig->transform()->position().z, 100 * (c.movedShare > 0 ? c.movedShare : 0.12f), 1e-3f);
    }
}

// A lost or switched-off target is replaced by the next object tagged "Player".
TEST_F(AutoCamTest, RetargetsWhenThePlayerGoesAway) {
    GameObject* second = nullptr;
    load(false, [&](Scene& s) {
        second = s.createObject("Second");
        second->setTag("Player");
        second->transform()->setPosition({0, 0, 50});
    });
    fly(kStep);
    EXPECT_EQ(rig->Target(), plane);

    plane->SetActive(false);
    fly(kStep);
    EXPECT_EQ(rig->Target(), second);

    plane->SetActive(true);
    Destroy(second);
    fly(3 * kStep);  // gone at the end of the first frame; the rig must not touch it after
    EXPECT_EQ(rig->Target(), plane);

    Destroy(plane);
    fly(3 * kStep);
    EXPECT_EQ(rig->Target(), nullptr);
    Vector3 left = rig->transform()->position();
    fly(0.2f);
    EXPECT_TRUE(rig->transform()->position() == left);
}

TEST_F(AutoCamTest, BusPointComesFromThePlayingLevel) {
    std::vector<GameObject*> buses;
    load(false, [&](Scene& s) {
        for (const char* n : {"Bus1", "Bus2"}) buses.push_back(s.createObject(n));
    });
    rig->BusPos = buses;
    fly(kStep);
    PlayerPrefs::SetInt("playingLevel", 2);
    rig->FindAndTargetPlayerChild();
    EXPECT_EQ(rig->Target(), buses[1]);

    for (int level : {0, 3}) {
        LogCapture log;
        PlayerPrefs::SetInt("playingLevel", level);
        rig->FindAndTargetPlayerChild();
        EXPECT_EQ(rig->Target(), buses[1]) << level;
        EXPECT_EQ(log.errors().size(), 1u) << level;
    }
}

}  // namespace
}  // namespace sky::test
