// The level run reaches the countdown, the runway probe and the overlay by
// type and field name; these pin the names it uses.
#include "MissionFixture.h"
#include "core/AlphaScript.h"
#include "engine/ui/Image.h"
#include "mission/PlayArea_Tween.h"
#include "mission/WheelGroundCheck.h"

namespace sky::test {
namespace {

// Adds what the level run looks for beyond the basic scene: a level time, a runway with a probe
// over it, and an overlay of eight groups. Names, tags and the order of the groups are part of
// what is tested, so changing them here changes the meaning of the tests.
class LevelRunSeamsTest : public MissionFixture {
protected:
    void SetUp() override {
        load([](Scene& s) {
            // An uneven number of minutes, so the clock text shows both parts: 90 s is 01:30.
            s.findByPath("CountryLevelObj0/Level1")->GetComponent<LevelFullData>()->LeveL_Time = 90;
            GameObject* slab = s.createObject("Runway2");
            slab->setTag("RunWay");
            slab->AddComponent<BoxCollider>()->setSize(Vector3(20, 1, 20));
            // The slab's top is at y = 0, one unit below the probe, and it lies 300 units to the
            // side of the start position.
            slab->transform()->setPosition(Vector3(-300, -0.5f, 0));
            s.createObject("Probe")->AddComponent<WheelGroundCheck>()->transform()->setPosition(
                Vector3(-300, 1, 0));

            auto* overlay = s.createObject("PlayArea")->AddComponent<PlayArea_Tween>();
            for (int i = 0; i < 8; ++i) {
                GameObject* group = s.createObject("Group" + std::to_string(i), overlay->transform());
                GameObject* e = s.createObject("Element", group->transform());
                e->AddComponent<Image>();
                e->AddComponent<AlphaScript>();
                // The list holds the elements, not their groups, yet completion moves a group. The
                // eighth entry must exist, hence eight rounds of the loop.
                overlay->PlayAreaObjs.push_back(e);
            }
        });
    }
};

TEST_F(LevelRunSeamsTest, TaskStartRunsTheCountdownFromTheLevelTime) {
    LevelManager::myScript->AssignLevelTask();
    EXPECT_FALSE(TimerScript::myScript->Is_Stop);
    EXPECT_FLOAT_EQ(TimerScript::myScript->TimerTimeInSec, 90.0f);
    frames(1);
    EXPECT_EQ(TimerScript::myScript->Text_Time->text, "01:30");
}

TEST_F(LevelRunSeamsTest, LandingIsJudgedFromTheProbe) {
    controller()->ForwardSpeed = 0.9f;
    // The probe needs a frame to find the slab before the landing is judged.
    frames(1);
    EXPECT_TRUE(WheelGroundCheck::myScript->Is_OnGround);
    EXPECT_TRUE(LevelManager::myScript->landingAccepted("Runway2"));
    // Speed and ground contact are the same as for Runway2, so the runway's name alone makes the
    // difference.
    EXPECT_FALSE(LevelManager::myScript->landingAccepted("Runway1"));
}

TEST_F(LevelRunSeamsTest, CompletionFadesTheOverlayAndMovesTheEighthGroupAway) {
    LevelManager::myScript->MakeDelayComplete();
    seconds(0.6f);
    EXPECT_EQ(find("PlayArea/Group0/Element")->GetComponent<Image>()->color.a, 0.0f);
    // Group7 is the eighth, counting from zero. The position read is that of the group, the parent
    // of the listed element.
    EXPECT_EQ(find("PlayArea/Group7")->transform()->position(), Vector3(1500, 1500, 1500));
}

}  // namespace
}  // namespace sky::test
