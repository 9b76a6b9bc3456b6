// The cockpit's controls each do something a player can see: the camera
// button steps through the aeroplane's viewpoints, the yaw buttons move
// the rudder slider, the air-brake button raises the panels on the wings.
#include "Scenario.h"
#include "core/LevelManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "flight/Aircraft.h"

namespace sky::e2e {
namespace {

// Each test gets its own session with the flight already started, so no camera index or held
// button carries over from another test. The tests work a widget by its scene path, run the game
// for a fraction of a second so that frames can act on the input, then read the result from the
// scene.
class CockpitControls : public ::testing::Test {
protected:
    void SetUp() override {
        s = std::make_unique<GameplaySession>(GameplaySession::flight("cockpit-controls", 1));
        ASSERT_TRUE(s->ok()) << s->error();
        ASSERT_TRUE(s->startFlight());
        s->run(0.5f);
    }
    // Null both when the path finds no object and when the object has no Selectable.
    Selectable* control(const std::string& name) {
        GameObject* o = s->find("Canvas/Cockpit/" + name);
        return o ? o->GetComponent<Selectable>() : nullptr;
    }
    std::unique_ptr<GameplaySession> s;
};

TEST_F(CockpitControls, CameraButtonStepsThroughTheViewpointsAndRoundAgain) {
    Aircraft* plane = LevelManager::MyPlayer->GetComponent<Aircraft>();
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->AircraftCameras.size(), 4u);
    EXPECT_EQ(plane->CurrentCameraIndex, 0);
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    // Taken before the first click, while the index is still 0, as the reference for both distance
    // checks below.
    const Vector3 chase = main->transform()->position();
    // With four viewpoints, three clicks go from 0 to 3 and the fourth wraps back to 0.
    for (int expected : {1, 2, 3, 0}) {
        ASSERT_TRUE(s->click("Canvas/Cockpit/CameraButton"));
        s->run(0.2f);
        EXPECT_EQ(plane->CurrentCameraIndex, expected);
        if (expected == 1) {  // the tower view stands beside the runway, well away from the chase view
            EXPECT_GT((main->transform()->position() - chase).magnitude(), 50.0f);
        }
    }
    EXPECT_LT((main->transform()->position() - chase).magnitude(), 5.0f) << "back behind the aeroplane";
}

TEST_F(CockpitControls, YawButtonsMoveTheRudderSlider) {
    Slider* rudder = s->find("Canvas/Cockpit/RudderSlider")->GetComponent<Slider>();
    // The slider rests at 1: left pulls it to 0, right pushes it to 2. Letting go inside the loop
    // means the right button also starts from the centre.
    for (const auto& [button, value] : {std::pair{"YawLeft", 0.0f}, std::pair{"YawRight", 2.0f}}) {
        ASSERT_TRUE(control(button)->Hold());
        s->run(0.1f);
        EXPECT_EQ(rudder->value(), value) << button;
        ASSERT_TRUE(control(button)->Release());
        s->run(0.1f);
        EXPECT_EQ(rudder->value(), 1.0f) << "centred again after " << button;
    }
}

TEST_F(CockpitControls, AirBrakeButtonRaisesThePanelsOnTheWings) {
    const std::string flap = LevelManager::MyPlayer->path() + "/Visual/Model/AirBrakeL";
    // Hidden beforehand, so seeing it later shows that the hold raised it.
    EXPECT_FALSE(s->shown(flap));
    ASSERT_TRUE(control("AirBrakeButton")->Hold());
    s->run(0.2f);
    EXPECT_TRUE(s->shown(flap));
    EXPECT_TRUE(s->shown(LevelManager::MyPlayer->path() + "/Visual/Model/AirBrakeR"));
    ASSERT_TRUE(control("AirBrakeButton")->Release());
    s->run(0.2f);
    EXPECT_FALSE(s->shown(flap));
}

}  // namespace
}  // namespace sky::e2e
