// The flight camera's far plane follows the altitude: 10 km up to 200, a
// thousand kilometres above, so far land and sea stay in view in high
// flight. The aeroplane's orbit view lends the same camera its lens every
// frame; the far plane by altitude must win.
#include "Scenario.h"
#include "cameras/OrbitCam.h"
#include "core/LevelManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene3d/Camera.h"
#include "flight/AeroplaneController.h"

namespace sky::e2e {
namespace {

TEST(HighFlight, TheFarPlaneFollowsTheAltitudeWhileTheOrbitViewDrivesTheCamera) {
    GameplaySession s(GameplaySession::flight("high-flight", 1));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight()) << s.logTail();
    Camera* camera = LevelManager::myScript->MainCamm;
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(Camera::main(), camera);
    ASSERT_NE(OrbitCam::myScript, nullptr);

    GameObject* plane = LevelManager::MyPlayer;
    auto* body = plane->GetComponent<Rigidbody>();
    const struct {
        float height;
        float farPlane;
    } cases[] = {{600, 1000000}, {100, 10000}, {900, 1000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // Level flight north at 100 m/s over the flat land past Runway1.
        plane->transform()->setPosition(Vector3(0, c.height, 4000));
        plane->transform()->setRotation(Quaternion::identity());
        body->setVelocity(Vector3(0, 0, 100));
        s.run(0.5f);
        ASSERT_TRUE(OrbitCam::myScript->CameraActive) << "the orbit view drives the main camera";
        EXPECT_EQ(
            s.text(screen::kAltitude),
            std::to_string(static_cast<int>(plane->GetComponent<AeroplaneController>()->Altitude)) + " ft");
        EXPECT_EQ(camera->farClipPlane, c.farPlane) << s.text(screen::kAltitude);
    }
}

}  // namespace
}  // namespace sky::e2e
