// Level 1 after the training: START runs the boarding scene. A bus drives up
// behind the aeroplane, seen through the bus camera, the passengers walk to
// the door and step aboard, the screen fades out and in and the task begins.
// SKIP during the drive starts the flight at once.
#include "Scenario.h"
#include "cameras/FollowCameraBus.h"
#include "core/LevelManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene3d/Animator.h"
#include "engine/ui/Image.h"
#include "mission/BusScript.h"
#include "mission/RandomOpner.h"
#include "mission/TimerScript.h"

namespace sky::e2e {
namespace {

constexpr const char* kSkip = "Canvas/Skip_btn";
constexpr const char* kStart = "Canvas/Btn_Start";

struct Boarding : ::testing::Test {
    void SetUp() override {
        s = std::make_unique<GameplaySession>(GameplaySession::flight("boarding", 1));
        ASSERT_TRUE(s->ok()) << s->error();
        ASSERT_TRUE(s->run(0.5f));
        ASSERT_NE(RandomOpner::mee, nullptr);
        // Waiting for START, the aeroplane is not the player's yet: no flight controls.
        EXPECT_EQ(cockpitOffer(*s).seen, 0);
        EXPECT_EQ(cockpitOffer(*s).touchable, 0);
        plane = LevelManager::MyPlayer->transform()->position();
        ASSERT_TRUE(s->click(kStart));
        ASSERT_TRUE(s->run(0.05f));
    }
    RandomOpner& opener() const { return *RandomOpner::mee; }
    GameObject* bus() const { return opener().bus(); }
    GameObject* passenger(int i) const { return opener().AllChars[static_cast<std::size_t>(i)]; }

    std::unique_ptr<GameplaySession> s;
    Vector3 plane;
};

TEST_F(Boarding, TheBusDrivesUpThePassengersBoardAndTheTaskBegins) {
    EXPECT_TRUE(s->shown(kSkip));
    EXPECT_FALSE(s->shown(kStart));
    EXPECT_TRUE(s->shown(opener().FObj->gameObject()->path()));
    EXPECT_FALSE(s->shown("CameraRig"));
    EXPECT_FALSE(LevelManager::myScript->Is_LevelStarted);

    // Three seconds in: the bus is on its way, the passengers are walking.
    const Vector3 stand = passenger(5)->transform()->position();
    ASSERT_TRUE(s->run(3));
    const float busZ = bus()->transform()->position().z;
    EXPECT_GT(busZ, plane.z - 100);
    EXPECT_LT(busZ, plane.z - 40);
    EXPECT_NEAR(bus()->transform()->position().x, plane.x, 0.01f);
    EXPECT_TRUE(bus()->GetComponent<BusScript>()->canRotate);
    EXPECT_TRUE(passenger(5)->GetComponent<Animator>()->GetBool("Walk"));
    EXPECT_GT(Vector3::Distance(passenger(5)->transform()->position(), stand), 2.0f)
        << "walking, to the door";
    // Walking, not sliding: the legs swing apart.
    const float legs = passenger(5)->transform()->Find("LeftLeg")->localEulerAngles().x;
    EXPECT_GT(std::min(legs, 360 - legs), 3.0f);
    EXPECT_TRUE(s->shown(kSkip));
    EXPECT_EQ(cockpitOffer(*s).seen, 0) << "nothing to fly with while the passengers board";
    EXPECT_FALSE(s->click("Canvas/Cockpit/CameraButton"));

    // Everyone is aboard before the fade; at 7.5 s the flight camera is back and the task runs.
    ASSERT_TRUE(s->runUntil([&] { return LevelManager::myScript->Is_LevelStarted; }, 6)) << s->logTail();
    EXPECT_NEAR(s->seconds(), 0.55f + 7.5f, 0.1f);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(passenger(i)->activeSelf()) << i << " missed the flight";
    EXPECT_FALSE(s->shown(kSkip));
    EXPECT_TRUE(s->shown("CameraRig"));
    EXPECT_FALSE(s->shown(opener().FObj->gameObject()->path()));
    EXPECT_FALSE(TimerScript::myScript->Is_Stop);
    EXPECT_NEAR(TimerScript::myScript->TimerTimeInSec, 300, 0.1f) << "level 1's five minutes";
    EXPECT_EQ(cockpitOffer(*s).seen, 7) << "released: the controls are there";
    EXPECT_EQ(cockpitOffer(*s).touchable, 7);
    ASSERT_TRUE(s->run(1.6f));
    EXPECT_FALSE(opener().running());
    // Back at their stands, standing, and the aeroplane is theirs to fly.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(passenger(i)->activeSelf());
        EXPECT_FALSE(passenger(i)->GetComponent<Animator>()->GetBool("Walk"));
    }
    EXPECT_LT(s->find("Canvas/BoardingFade")->GetComponent<Image>()->color.a, 0.01f);
    s->pilot().takeOff(100);
    ASSERT_TRUE(s->runUntil([&] { return LevelManager::MyPlayer->transform()->position().y > 50; }, 60))
        << s->pilot().trace();
}

TEST_F(Boarding, SkippingDuringTheDriveStartsTheFlightAtOnce) {
    ASSERT_TRUE(s->run(3));
    EXPECT_EQ(cockpitOffer(*s).touchable, 0);
    ASSERT_TRUE(s->click(kSkip));
    ASSERT_TRUE(s->run(0.05f));
    EXPECT_TRUE(LevelManager::myScript->Is_LevelStarted);
    EXPECT_EQ(cockpitOffer(*s).seen, 7);
    EXPECT_EQ(cockpitOffer(*s).touchable, 7);
    EXPECT_FALSE(opener().running());
    EXPECT_FALSE(s->shown(kSkip));
    EXPECT_TRUE(s->shown("CameraRig"));
    EXPECT_FALSE(s->shown(opener().FObj->gameObject()->path()));
    EXPECT_FALSE(TimerScript::myScript->Is_Stop);
    // The drive under way runs to its end with the wheels turning; the fade
    // never comes back and nobody is put back at a stand.
    ASSERT_TRUE(s->run(5));
    EXPECT_NEAR(bus()->transform()->position().z, plane.z - 40, 0.05f);
    EXPECT_TRUE(bus()->GetComponent<BusScript>()->canRotate);
    EXPECT_LT(s->find("Canvas/BoardingFade")->GetComponent<Image>()->color.a, 0.01f);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(passenger(i)->activeSelf()) << i;
    EXPECT_LT(TimerScript::myScript->TimerTimeInSec, 296) << "the clock runs";

    // A second skip (a script's, the button is gone) leaves the running flight
    // alone: the clock is not wound back to the level's full time.
    EXPECT_FALSE(s->click(kSkip));
    const float left = TimerScript::myScript->TimerTimeInSec;
    LevelManager::myScript->SkipIntro();
    EXPECT_NEAR(TimerScript::myScript->TimerTimeInSec, left, 0.01f);
}

}  // namespace
}  // namespace sky::e2e
