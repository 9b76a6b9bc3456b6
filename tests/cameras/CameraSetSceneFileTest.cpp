// A camera set as the gameplay scene carries it: an aeroplane template
// under an inactive holder, copied and switched on the way the level
// controller does it, with the camera button bound to a platform button.
#include <gtest/gtest.h>

#include "../engine/prefs/LogCapture.h"
#include "cameras/CockpitCam.h"
#include "cameras/OrbitCam.h"
#include "cameras/TowerCam.h"
#include "cameras/VelocityCam.h"
#include "engine/input/InputFeed.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene3d/Camera.h"
#include "flight/Aircraft.h"

namespace sky::test {
namespace {

// Flights is inactive, so the Plane below it stays a dormant template. The four camera children
// stand in the order in which the test expects the button to step through them, starting from
// OrbitCam, so reordering them here means changing the expected names too.
constexpr const char* kScene = R"({
  "name": "CameraSetStand",
  "objects": [
    { "name": "MainCamera", "tag": "MainCamera", "position": [0, 50, -100],
      "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
    { "name": "Flights", "active": false, "children": [
      { "name": "Plane", "position": [0, 100, 0], "components": [
          { "type": "Aircraft",
            "ChangeCameraController": { "Source": "InputManager", "ButtonName": "ChangeCamera" } } ],
        "children": [
          { "name": "OrbitCam", "components": [
              { "type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.5, "farClipPlane": 8000 },
              { "type": "OrbitCam", "CameraZOffset": 12, "CameraYOffset": 3, "CameraXOffset": 0 } ] },
          { "name": "TowerCam", "position": [0, 0, -400], "components": [
              { "type": "Camera", "enabled": false, "fieldOfView": 30 },
              { "type": "TowerCam" } ] },
          { "name": "VelocityCam", "components": [
              { "type": "Camera", "fieldOfView": 50 },
              { "type": "VelocityCam", "StartOffset": [10, 10, 20] } ] },
          { "name": "CockpitCam", "position": [0, 1, 2], "components": [
              { "type": "Camera", "fieldOfView": 70 },
              { "type": "CockpitCam" } ] } ] } ] } ]
})";

TEST(CameraSetSceneFile, ACopiedTemplateCyclesOnTheButtonAndOwnsTheOrbitView) {
    Engine engine;
    std::string error;
    // The && keeps a document that fails to parse from being built, and both steps report into the
    // same err.
    SceneManager::get().registerBuilder("Stand", [](Scene& s, std::string& err) {
        Json doc;
        return SceneLoader::parse(kScene, "stand.json", doc, err) &&
               SceneLoader::build(doc, "stand.json", s, err);
    });
    ASSERT_TRUE(SceneManager::get().loadNow("Stand", error)) << error;
    Scene& scene = *SceneManager::get().activeScene();
    GameObject* tpl = scene.findByPath("Flights/Plane");
    ASSERT_NE(tpl, nullptr);
    // This frame must run while only the template exists: a camera starting under the inactive
    // holder would show up in the static OrbitCam::myScript.
    engine.runFrame(0.02f);
    EXPECT_EQ(OrbitCam::myScript, nullptr) << "the template is never started";

    // Capturing begins before the copy is made, so the empty-log checks at the end cover its
    // start-up and all four button presses.
    LogCapture log;
    GameObject* plane = Instantiate(*tpl);
    plane->SetActive(true);
    engine.runFrame(0.02f);
    auto* aircraft = plane->GetComponent<Aircraft>();
    ASSERT_EQ(Aircraft::myScript, aircraft);
    ASSERT_EQ(aircraft->AircraftCameras.size(), 4u);
    ASSERT_NE(OrbitCam::myScript, nullptr);
    // Template and copy both have an OrbitCam; the parent tells which of them the static points
    // to.
    EXPECT_EQ(OrbitCam::myScript->gameObject()->transform()->parent(), plane->transform());

    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameObject()->name(), "MainCamera");
    // The plane at (0, 100, 0) plus CameraYOffset 3 up and CameraZOffset 12 behind gives (0, 103,
    // -12). The main camera was built at (0, 50, -100) with a field of view of 60, so a match
    // shows that it took over the orbit view.
    EXPECT_NEAR((main->transform()->position() - Vector3(0, 103, -12)).magnitude(), 0, 1e-3f);
    EXPECT_FLOAT_EQ(main->fieldOfView, 55);
    EXPECT_FLOAT_EQ(main->farClipPlane, 8000);

    // OrbitCam is already active after the first frame, so the first press leads to TowerCam and
    // the fourth wraps round.
    const char* expected[] = {"TowerCam", "VelocityCam", "CockpitCam", "OrbitCam"};
    for (const char* name : expected) {
        InputFeed::setButton("ChangeCamera", true);
        engine.runFrame(0.02f);
        // The released frame must not step as well, or the active camera would be one past the
        // expected name.
        InputFeed::setButton("ChangeCamera", false);
        engine.runFrame(0.02f);
        AircraftCamera* active = nullptr;
        int count = 0;
        for (AircraftCamera* c : aircraft->AircraftCameras)
            if (c->CameraActive) active = c, ++count;
        // The count catches a camera left on after a switch. With none active, the ASSERT stops
        // before the null pointer is used.
        ASSERT_EQ(count, 1);
        EXPECT_EQ(active->gameObject()->name(), name);
    }
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(log.warnings().empty());
}

}  // namespace
}  // namespace sky::test
