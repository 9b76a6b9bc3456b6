/*
 * Checks when a hit becomes a crash, what the crash does to the aeroplane, and how the run then
 * continues or ends in defeat. A hit counts only with a crash tag, enough speed, a run still in
 * progress and no earlier crash pending. ContinuePlay undoes the crash and arms the check again,
 * while OrbitCamY raises the orbit view for a second and then writes the defeat message. That
 * message depends on what happened last, a crash or the countdown reaching zero, so several tests
 * mix the two.
 */
#include "mission/GroundCheck.h"

#include "MissionFixture.h"
#include "engine/time/DelayedCalls.h"

namespace sky::test {
namespace {

class GroundCheckTest : public MissionFixture {
protected:
    void SetUp() override { load(); }

    // The speed comes from the controller, not from the rigidbody, so it is set before the hit is
    // reported. Returns true only when the hit was taken as a crash.
    bool crashAt(float speed, const std::string& tag = "Ground") {
        controller()->ForwardSpeed = speed;
        return ground()->hit(tag);
    }
    // Reached through Model, which stays under its holder during a crash; the blast is detached
    // and could not be used for this.
    GameObject* visual() const { return ground()->Model->transform()->parent()->gameObject(); }
};

// The limit is exclusive: exactly 15 is survived, 15.01 is not. A hit that is too slow must not
// set the latch, or the real crash after it would be ignored.
TEST_F(GroundCheckTest, CrashNeedsMoreThanFifteenMetresPerSecond) {
    EXPECT_FALSE(crashAt(15.0f, "RunWay"));
    EXPECT_FALSE(ground()->Is_OnlyOnce);
    EXPECT_TRUE(crashAt(15.01f, "RunWay"));
    EXPECT_TRUE(ground()->Is_OnlyOnce);
}

TEST_F(GroundCheckTest, OnlyCrashTagsCrash) {
    // Tags must match whole and with the same case: "Ground" crashes, "ground" and "GroundFloor"
    // do not. The speed of 300 leaves the tag as the only thing that decides.
    const struct {
        const char* tag;
        bool crash;
    } cases[] = {
        {"Ground", true},  {"RunWay", true},  {"RunWayShip", true}, {"Water", true},
        {"Objects", true}, {"Rocks", true},   {"Airballon", true},  {"SecondHit", true},
        {"Walls", true},   {"Fan", true},     {"Runway1", false},   {"MainRunwayEast", false},
        {"", false},       {"ground", false}, {"Body", false},      {"GroundFloor", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GroundCheck::isCrashTag(c.tag), c.crash) << c.tag;
        EXPECT_EQ(crashAt(300.0f, c.tag), c.crash) << c.tag;
        // Clears the latch after each crash; otherwise every later crash tag would be refused as a
        // second hit.
        if (ground()->Is_OnlyOnce) ground()->ContinuePlay();
    }
}

TEST_F(GroundCheckTest, CrashBlowsUpTheModelAndOpensTheOfferOnce) {
    GameObject* blast = ground()->ModelBlast;
    // Taken before the crash, while the blast still hangs on the aeroplane, to compare with where
    // it stays afterwards.
    const Vector3 crashPoint = blast->transform()->position();
    ASSERT_TRUE(crashAt(40.0f));
    EXPECT_TRUE(blast->activeInHierarchy());
    // Without a parent the wreck no longer follows the aeroplane, and hiding the visual holder
    // does not hide the blast with it.
    EXPECT_EQ(blast->transform()->parent(), nullptr);
    EXPECT_FALSE(visual()->activeSelf());

    // A second hit before a continue does nothing.
    const std::size_t pending = DelayedCalls::count();
    EXPECT_FALSE(crashAt(40.0f, "Rocks"));
    EXPECT_EQ(DelayedCalls::count(), pending);
    EXPECT_TRUE(GameManager::myScript->IsInvoking("Call_CrashLife"));
    // The one delayed call is Call_CrashLife; a second one would open the offer twice.
    EXPECT_EQ(pending, 1u);

    // The wreck stays where it blew up while the aeroplane moves on.
    player()->transform()->setPosition(Vector3(500, 500, 500));
    EXPECT_EQ(blast->transform()->position(), crashPoint);
}

TEST_F(GroundCheckTest, ContinuePlayRestoresTheAeroplaneAtTheSavePoint) {
    ASSERT_TRUE(crashAt(40.0f));
    // Stands for a game stopped during the offer: ContinuePlay has to set the time scale back to
    // 1.
    Time::setTimeScale(0.0f);
    ground()->ContinuePlay();

    EXPECT_EQ(player()->transform()->position(), find("SavePointPos")->transform()->position());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(ground()->Is_OnlyOnce);
    EXPECT_TRUE(visual()->activeSelf());
    GameObject* blast = ground()->ModelBlast;
    EXPECT_FALSE(blast->activeSelf());
    EXPECT_EQ(blast->transform()->parent(), ground()->Model->transform());
    EXPECT_EQ(blast->transform()->localPosition(),
              Vector3(0, 0.5f, 0));  // on the aeroplane, not at the old wreck

    EXPECT_TRUE(crashAt(40.0f));  // armed again
}

TEST_F(GroundCheckTest, NoCrashOnceTheRunIsOver) {
    // Tag and speed would both be enough here, so only the game state prevents the crash. Nothing
    // is latched, so both states can share one scene.
    for (auto state : {GameManager::GameState::AtLevelC, GameManager::GameState::AtLevelF}) {
        setState(state);
        EXPECT_FALSE(crashAt(100.0f));
        EXPECT_FALSE(ground()->ModelBlast->activeSelf());
    }
}

TEST_F(GroundCheckTest, BodyHittingTheGroundCrashes) {
    // Real contact: the aeroplane's body collider drops onto a box tagged "Ground".
    GameObject* floor = SceneManager::get().activeScene()->createObject("Floor");
    floor->setTag("Ground");
    floor->AddComponent<BoxCollider>()->setSize(Vector3(100, 1, 100));
    floor->transform()->setPosition(Vector3(0, -0.5f, 0));
    // The floor's top is at y = 0 and the body's underside at 2 - 0.5 = 1.5, so at 20 units per
    // second they meet after about 0.075 s, well within the half second.
    player()->transform()->setPosition(Vector3(0, 2, 0));
    player()->GetComponent<Rigidbody>()->setVelocity(Vector3(0, -20, 0));
    // Set apart from the falling velocity because the crash check and the logged number use this
    // field.
    controller()->ForwardSpeed = 20.0f;
    Lines lines;
    seconds(0.5f);
    EXPECT_TRUE(ground()->Is_OnlyOnce);
    EXPECT_EQ(lines.count("Ground hit 20"), 1);
}

// The lift over the wreck ends the run with the reason of what ended it.
TEST_F(GroundCheckTest, LiftRaisesTheOrbitViewThenReportsACrash) {
    ASSERT_TRUE(crashAt(40.0f));
    ground()->OrbitCamY();
    seconds(0.5f);
    // Halfway through: 2 + 48 * 0.5 = 26. The tolerance leaves room for a frame more or less.
    EXPECT_NEAR(OrbitCam::myScript->CameraYOffset, 26.0f, 1.5f);  // 2 -> 50, linear over 1 s
    EXPECT_EQ(defeatMessage(), "(none)");
    seconds(0.6f);
    EXPECT_EQ(OrbitCam::myScript->CameraYOffset, 50.0f);
    EXPECT_FALSE(OrbitCam::myScript->CameraActive);
    EXPECT_EQ(defeatMessage(), "Oops...your flight was crashed");
    EXPECT_TRUE(LevelManager::myScript->Defeat_Page->activeSelf());
}

TEST_F(GroundCheckTest, LiftReportsATimeOutAsTimeOut) {
    ground()->OrbitCamYTimeOut();
    seconds(1.1f);
    EXPECT_EQ(defeatMessage(), "Oops..Time is out");
}

TEST_F(GroundCheckTest, CountdownAtZeroMakesTheLiftReportATimeOut) {
    // A crash continued earlier leaves no trace on a later time-out.
    ASSERT_TRUE(crashAt(40.0f));
    ground()->ContinuePlay();
    TimerScript::myScript->TimerTimeInSec = 0;
    // The fixture leaves the countdown stopped, so it has to be released before a frame can notice
    // the zero.
    TimerScript::myScript->Is_Stop = false;
    frames(1);
    ground()->OrbitCamY();  // what a refused time-out offer starts
    seconds(1.1f);
    EXPECT_EQ(defeatMessage(), "Oops..Time is out");
}

// The later event wins: a crash replaces the time-out noted a frame earlier, even though the
// countdown is still at zero.
TEST_F(GroundCheckTest, CrashAfterATimeOutContinueIsACrash) {
    TimerScript::myScript->TimerTimeInSec = 0;
    TimerScript::myScript->Is_Stop = false;
    frames(1);
    ASSERT_TRUE(crashAt(40.0f));
    ground()->OrbitCamY();
    seconds(1.1f);
    EXPECT_EQ(defeatMessage(), "Oops...your flight was crashed");
}

TEST_F(GroundCheckTest, DefeatIsReportedOncePerLift) {
    // The crash refusal also schedules SetOrbitCam next to the lift's own end.
    ASSERT_TRUE(crashAt(40.0f));
    ground()->OrbitCamY();
    ground()->Invoke("SetOrbitCam", 1.0f);
    seconds(0.99f);
    frames(1);
    const std::string first = defeatMessage();
    // A second report would write the same sentence and go unnoticed, so the text is replaced
    // first; it must still read "marker" after both scheduled ends have passed.
    LevelManager::myScript->DefeatMeassageTxt->text = "marker";
    seconds(0.5f);
    EXPECT_EQ(first, "Oops...your flight was crashed");
    EXPECT_EQ(defeatMessage(), "marker");
}

}  // namespace
}  // namespace sky::test
