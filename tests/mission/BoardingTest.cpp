// The boarding scene on a cut-down gameplay scene: three buses, the bus
// camera, the gameplay camera, the fade overlay and six passengers beside a
// waiting aeroplane.
#include <array>
#include <bit>
#include <cstdint>
#include <map>

#include "MissionFixture.h"
#include "cameras/FollowCameraBus.h"
#include "core/AlphaScript.h"
#include "engine/scene/Engine.h"
#include "engine/scene3d/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "mission/BusScript.h"
#include "mission/CharacterAnimSelector.h"
#include "mission/PassengerFigure.h"
#include "mission/RandomOpner.h"

namespace sky::test {
namespace {

// Builds the scene and gives the tests short ways to read it. The accessors go through
// RandomOpner::mee, so they follow the current scene after a test calls SetUp again, while object
// pointers taken before that call must not be used after it.
class Boarding : public MissionFixture {
protected:
    void SetUp() override {
        load([](Scene& s) {
            auto* opener = s.createObject("Boarding")->AddComponent<RandomOpner>();
            GameObject* buses = s.createObject("Buses");
            for (int i = 0; i < 3; ++i) {
                GameObject* b = s.createObject("Bus" + std::to_string(i + 1), buses->transform());
                auto* script = b->AddComponent<BusScript>();
                script->canRotate = true;
                for (int w = 0; w < 4; ++w)
                    script->Wheels.push_back(s.createObject("Wheel" + std::to_string(w), b->transform()));
                // All buses start hidden, so one that is active later was shown by the opener's
                // pick.
                b->SetActive(false);
                opener->MyBuses.push_back(b);
            }
            // The camera hangs under a rig of its own because the opener moves the whole rig onto
            // the picked bus, and the camera and its "Shot" point go along.
            GameObject* rig = s.createObject("BusCamRig");
            GameObject* cam = s.createObject("BoardingCamera", rig->transform());
            auto* follow = cam->AddComponent<FollowCameraBus>();
            follow->targetObj = cam;
            follow->targetObj2 = s.createObject("Shot", rig->transform());
            follow->targetObj2->transform()->setLocalPosition(Vector3(-7, 3, -9));
            follow->LookObj = s.createObject("Look");
            follow->LookObj2 = follow->LookObj;
            // Starts switched off, so that busCameraOn() turning true shows that the sequence did
            // it.
            cam->SetActive(false);
            opener->CamObj = rig;
            opener->FObj = follow;
            opener->MainCam = s.createObject("CameraRig");
            GameObject* fade = s.createObject("Fade");
            // Alpha 0 is a clear screen; fade() reads this same value, with 1 as full black.
            fade->AddComponent<Image>()->color = Color(0, 0, 0, 0);
            opener->AlphaObj = fade->AddComponent<AlphaScript>();
            opener->PassengerGroup = s.createObject("Passengers");
            // 3.5 to 8.2 m from the door: all aboard within the 6 s drive at 1.4 m/s.
            const Vector3 stands[] = {{-4.5f, 0, -3.5f}, {-5.5f, 0, -4.5f}, {-4, 0, -6},
                                      {-6.5f, 0, -5.5f}, {-5, 0, -7.5f},    {-7, 0, -7.5f}};
            // Pairs each stand with the opener's field for that passenger, so index i means the
            // same figure in stands, fields and AllChars.
            Vector3* fields[] = {&opener->P1Pos, &opener->p2pos, &opener->p3pos,
                                 &opener->p4pos, &opener->p5pos, &opener->p6pos};
            for (int i = 0; i < 6; ++i) {
                GameObject* p =
                    s.createObject("Passenger" + std::to_string(i + 1), opener->PassengerGroup->transform());
                p->AddComponent<Animator>();
                p->AddComponent<CharacterAnimSelector>()->idle = true;
                // The door from which the distances above are measured. The last stand is 5 m and
                // 6.5 m off along x and z, so 8.2 m away, or 5.9 s of walking, just inside the 6 s
                // drive.
                p->AddComponent<PassengerFigure>()->BoardAt = Vector3(-2, 0, -1);
                p->SetActive(false);
                opener->AllChars.push_back(p);
                *fields[i] = stands[i];
            }
        });
        // The tests look at the picked bus straight after SetUp, so these frames have to run here.
        frames(2);
    }

    RandomOpner& opener() const { return *RandomOpner::mee; }
    GameObject* bus() const { return opener().bus(); }
    bool busCameraOn() const { return opener().FObj->gameObject()->activeSelf(); }
    float fade() const { return opener().AlphaObj->GetComponent<Image>()->color.a; }
    Vector3 planeAt() const { return player()->transform()->position(); }
};

TEST_F(Boarding, ThePickedBusIsTheOnlyOneShownAndCarriesTheCameraRig) {
    int shown = 0;
    // Each bool adds 0 or 1, so the sum is the number of buses shown.
    for (GameObject* b : opener().MyBuses) shown += b->activeSelf();
    EXPECT_EQ(shown, 1);
    ASSERT_NE(bus(), nullptr);
    EXPECT_TRUE(bus()->activeSelf());
    EXPECT_EQ(opener().CamObj->transform()->parent(), bus()->transform());
    EXPECT_FALSE(opener().running());
}

TEST_F(Boarding, TheSequenceDrivesTheBusUpFadesAndStartsTheTask) {
    // Read before the sequence starts; every bus position below is measured from it. The waits add
    // up, so the checks fall at 0.3, 0.8, 3.8, 6.8, 7.8 and 9.3 s.
    const Vector3 plane = planeAt();
    opener().StartBus();
    EXPECT_TRUE(busCameraOn());
    EXPECT_FALSE(opener().MainCam->activeSelf());
    for (GameObject* c : opener().AllChars) {
        EXPECT_TRUE(c->activeSelf());
        EXPECT_TRUE(c->GetComponent<CharacterAnimSelector>()->walk) << c->name();
    }
    seconds(0.3f);
    EXPECT_NEAR(fade(), 1.0f, 1e-3f) << "black at once while the camera is framed";
    seconds(0.5f);
    // Standing 100 m south of the aeroplane on its own height, then driving north.
    EXPECT_NEAR(bus()->transform()->position().x, plane.x, 1e-3f);
    EXPECT_NEAR(bus()->transform()->position().z, plane.z - 100, 1e-3f);
    EXPECT_NEAR(bus()->transform()->position().y, 0, 1e-3f);
    // Taken while the bus still stands at its starting point, to be compared once it is under way.
    const Quaternion wheel = bus()->GetComponent<BusScript>()->Wheels[0]->transform()->localRotation();
    seconds(3.0f);
    // At an even pace the 2.8 s driven by now would cover 28 of the 60 m; asking for 20 leaves
    // room for a gentle start.
    EXPECT_GT(bus()->transform()->position().z, plane.z - 100 + 20);
    EXPECT_NE(bus()->GetComponent<BusScript>()->Wheels[0]->transform()->localRotation(), wheel)
        << "wheels turn";
    EXPECT_NEAR(fade(), 0.0f, 1e-3f);
    EXPECT_FALSE(LevelManager::myScript->Is_LevelStarted);
    // Every passenger has walked to the door and stepped aboard by the end of the drive.
    seconds(3.0f);
    for (GameObject* c : opener().AllChars) EXPECT_FALSE(c->activeSelf()) << c->name() << " still outside";
    seconds(1.0f);  // 7.8 s: the drive has ended (at 7 s, under the fade) and the hand-over happened
    // The drive covers 60 m, from 100 m to 40 m south of the aeroplane.
    EXPECT_NEAR(bus()->transform()->position().z, plane.z - 40, 0.05f);
    EXPECT_TRUE(LevelManager::myScript->Is_LevelStarted);
    EXPECT_FALSE(busCameraOn());
    EXPECT_TRUE(opener().MainCam->activeSelf());
    EXPECT_FALSE(bus()->GetComponent<BusScript>()->canRotate);
    EXPECT_FALSE(TimerScript::myScript->Is_Stop);
    seconds(1.5f);  // 9.3 s: back at their stands, standing
    EXPECT_FALSE(opener().running());
    for (std::size_t i = 0; i < opener().AllChars.size(); ++i) {
        GameObject* c = opener().AllChars[i];
        EXPECT_TRUE(c->activeSelf());
        EXPECT_FALSE(c->GetComponent<CharacterAnimSelector>()->walk);
        EXPECT_FALSE(c->GetComponent<Animator>()->GetBool("Walk"));
    }
    // Index 2 is the third passenger, whose stand is p3pos. Stands are local to the passenger
    // group, hence the local position.
    EXPECT_EQ(opener().AllChars[2]->transform()->localPosition(), opener().p3pos);
}

// Skipped at each step: what has begun finishes, nothing after it happens,
// and the skip's own hand-over starts the task.
TEST_F(Boarding, SkippingLeavesTheRestOfTheSequenceUndone) {
    // The three moments fall before the drive, in the middle of it and at its end, since it runs
    // from about 1 s to 7 s.
    const struct {
        float at;         // seconds into the sequence
        bool driveBegun;  // the bus had started its drive
    } cases[] = {{0.2f, false}, {3.0f, true}, {7.0f, true}};
    for (const auto& c : cases) {
        SetUp();  // a fresh scene for each case
        // Read again for each case, because SetUp has just replaced the scene.
        const Vector3 plane = planeAt();
        opener().StartBus();
        seconds(c.at);
        const Vector3 busBefore = bus()->transform()->position();
        LevelManager::myScript->SkipIntro();
        EXPECT_FALSE(opener().running()) << c.at;
        EXPECT_TRUE(LevelManager::myScript->Is_LevelStarted) << c.at;
        EXPECT_FALSE(busCameraOn()) << c.at;
        EXPECT_TRUE(opener().MainCam->activeSelf()) << c.at;
        // Long enough for whatever had begun to finish: a drive skipped at 3 s has 4 s left, and
        // the longest walk takes 5.9 s.
        seconds(8.0f);
        EXPECT_LT(fade(), 0.01f) << c.at << ": skipped under the fade, the screen clears";
        const float z = bus()->transform()->position().z;
        if (c.driveBegun) {
            EXPECT_NEAR(z, plane.z - 40, 0.05f) << c.at << ": the drive runs to its end";
            // In a full run the closing step clears canRotate; after a skip that step is not
            // reached, so the flag stays set.
            EXPECT_TRUE(bus()->GetComponent<BusScript>()->canRotate) << c.at << ": the wheels keep turning";
        } else {
            EXPECT_NEAR(z, busBefore.z, 1e-3f) << c.at << ": the bus never set off";
        }
        // Step 5 never runs: whoever boarded stays aboard.
        for (GameObject* ch : opener().AllChars) EXPECT_FALSE(ch->activeSelf()) << c.at << " " << ch->name();
        // No drive tween may be left on the bus, or it would go on moving after the task has
        // started.
        EXPECT_EQ(Tweens::find(bus(), "vhmove"), 0u) << c.at;
    }
}

TEST_F(Boarding, AfterAMidStationTheEndReleasesTheAeroplaneInsteadOfStartingTheTaskAgain) {
    // Puts the level in the state of a stop on the way: task assigned, brakes on and the body held
    // kinematic. ISDestinTemp has to be set before the hand-over, which must then let go of the
    // aeroplane.
    LevelManager::myScript->AssignLevelTask();
    LevelManager::myScript->ApplyBrakes = true;
    player()->GetComponent<Rigidbody>()->setIsKinematic(true);
    LevelManager::ISDestinTemp = true;
    LevelManager::myScript->StartNextBusScene();
    EXPECT_TRUE(busCameraOn());
    // The same moment at which the full sequence is seen to have handed over, shortly after the
    // drive ends at 7 s.
    seconds(7.8f);
    EXPECT_FALSE(LevelManager::myScript->ApplyBrakes);
    EXPECT_FALSE(player()->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(opener().MainCam->activeSelf());
}

TEST_F(Boarding, EachOfThreeBusesIsPickedAboutAThirdOfTheTime) {
    std::map<int, int> picks;
    for (std::uint32_t seed = 1; seed <= 90; ++seed) {
        // Seeded before SetUp because the pick is made while the scene comes up. Fixed seeds make
        // the counts the same on every run; the scene built before the test body is not counted.
        Random::seed(seed);
        SetUp();
        picks[opener().randomm]++;
        EXPECT_TRUE(bus()->activeSelf());
    }
    // A bus that was never picked has no entry in the map, and the loop below would pass over it
    // in silence. Each of the three then needs 18 to 42 picks out of 90.
    ASSERT_EQ(picks.size(), 3u);
    for (const auto& [index, n] : picks) EXPECT_NEAR(n, 30, 12) << "bus " << index;
}

// A seated figure keeps its folded legs without turning them anew each
// frame, yet a leg turned by anything else is folded back on the next one,
// and standing up straightens them.
TEST_F(Boarding, APosedLimbTurnedByAnythingElseIsPosedAgain) {
    GameObject* p = opener().AllChars[0];
    auto* figure = p->GetComponent<PassengerFigure>();
    GameObject* leg = SceneManager::get().activeScene()->createObject("LeftLeg", p->transform());
    figure->LeftLeg = leg;
    p->SetActive(true);
    // Switched off so that the selector cannot change the animator's flags and the test alone
    // decides when the figure sits.
    p->GetComponent<CharacterAnimSelector>()->setEnabled(false);
    auto* animator = p->GetComponent<Animator>();
    animator->SetBool("Sitting", true);
    // Compares the four floats bit by bit, so even a rounding difference counts; this is why the
    // expected rotations are normalized too.
    const auto bits = [](Quaternion q) { return std::bit_cast<std::array<std::uint32_t, 4>>(q); };
    const auto folded = bits(Quaternion::Euler(Vector3(-90, 0, 0)).normalized());
    frames(2);
    EXPECT_EQ(bits(leg->transform()->localRotation()), folded);
    // Writing the same rotation again would leave the same bits, so only the version can show that
    // the leg was left alone.
    const std::uint32_t version = leg->transform()->version();
    frames(3);
    EXPECT_EQ(leg->transform()->version(), version) << "already folded: not turned again";
    // Stands for any other code turning the leg; a single frame must be enough to fold it back.
    leg->transform()->setLocalEulerAngles(Vector3(10, 0, 0));
    frames(1);
    EXPECT_EQ(bits(leg->transform()->localRotation()), folded);
    animator->SetBool("Sitting", false);
    frames(1);
    // Standing up must write the straight pose, not merely stop folding, or the leg would stay at
    // -90 degrees.
    EXPECT_EQ(bits(leg->transform()->localRotation()),
              bits(Quaternion::Euler(Vector3(0, 0, 0)).normalized()));
}

}  // namespace
}  // namespace sky::test
