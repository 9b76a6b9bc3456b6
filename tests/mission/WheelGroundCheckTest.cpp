/*
 * Checks how a probe decides from the tag, name and distance of what lies below whether it stands
 * on a runway. probeAt retags one shared slab, moves the probe and runs a frame, after which the
 * probe's public fields hold the result. Those fields carry over from frame to frame, so the order
 * of probes within a test matters. The last test covers the wheel trigger, which is called
 * directly.
 */
#include "mission/WheelGroundCheck.h"

#include "MissionFixture.h"
#include "mission/WheelTrigger.h"

namespace sky::test {
namespace {

// A probe above a 20 x 20 slab whose top is at y = 0, away from the aeroplane.
class WheelGroundCheckTest : public MissionFixture {
protected:
    void SetUp() override {
        load([](Scene& s) {
            GameObject* slab = s.createObject("Runway2");
            slab->AddComponent<BoxCollider>()->setSize(Vector3(20, 1, 20));
            // The slab is 1 thick, so a centre at -0.5 puts its top at 0 and the probe's height
            // equals its distance.
            slab->transform()->setPosition(Vector3(-300, -0.5f, 0));
            s.createObject("Probe")->AddComponent<WheelGroundCheck>();
        });
        probe = WheelGroundCheck::myScript;
        slab = find("Runway2");
    }

    // The probe's values after one frame `height` above the slab tagged `tag`.
    void probeAt(float height, const char* tag, float x = -300) {
        slab->setTag(tag);
        probe->transform()->setPosition(Vector3(x, height, 0));
        frames(1);
    }

    WheelGroundCheck* probe = nullptr;
    GameObject* slab = nullptr;
};

TEST_F(WheelGroundCheckTest, RunwayWithinTwoUnitsByTag) {
    // 1.9 and 2.1 bracket the limit of 2. Tags are case sensitive: RunWay counts, runway does not.
    const struct {
        float height;
        const char* tag;
        bool onGround;
    } cases[] = {
        {1.9f, "MainRunwayEast", true}, {2.1f, "MainRunwayEast", false},
        {1.9f, "Runway", true},         {1.9f, "RunWay", true},
        {1.9f, "RunWayShip", true},     {1.9f, "runway", false},
        {1.9f, "Ground", false},        {0.5f, "", false},
        {1.9f, "RunWay", true},         {60.0f, "RunWay", false},  // climbed away
    };
    for (const auto& c : cases) {
        // A name no slab has, so a miss can be told from a hit.
        probe->GroundName = "Ship1";
        probeAt(c.height, c.tag);
        EXPECT_EQ(probe->Is_OnGround, c.onGround) << c.tag << " at " << c.height;
        // A miss leaves the last runway's name.
        EXPECT_EQ(probe->GroundName, c.onGround ? "Runway2" : "Ship1") << c.tag << " at " << c.height;
    }
}

TEST_F(WheelGroundCheckTest, OpenSkyKeepsTheLastState) {
    probeAt(1.0f, "RunWay");
    ASSERT_TRUE(probe->Is_OnGround);
    // The slab spans x from -310 to -290, far from 5000.
    probeAt(1.0f, "RunWay", 5000);  // nothing below
    EXPECT_TRUE(probe->Is_OnGround);
    EXPECT_EQ(probe->GroundName, "Runway2");
}

TEST_F(WheelGroundCheckTest, ControlPointLineWithinOneUnit) {
    slab->setName("ControlPoint_3");
    Lines lines;
    probeAt(0.9f, "Ground");
    EXPECT_EQ(lines.count("--- Coontrol Point Hit--- ControlPoint_3"), 1);
    probeAt(1.5f, "Ground");
    // Still 1: the probe at 1.5 added no line.
    EXPECT_EQ(lines.count("--- Coontrol Point Hit--- ControlPoint_3"), 1);
}

TEST_F(WheelGroundCheckTest, WheelTriggerOnlyLogs) {
    GameObject* volume = SceneManager::get().activeScene()->createObject("ControlPoint");
    volume->setTag("Ground");
    auto* box = volume->AddComponent<BoxCollider>();
    box->setIsTrigger(true);
    auto* wheels = SceneManager::get().activeScene()->createObject("Wheels")->AddComponent<WheelTrigger>();
    Lines lines;
    wheels->OnTriggerEnter(box);
    // Comparing the whole list fixes the order too.
    EXPECT_EQ(lines.all, (std::vector<std::string>{"Coontrol Point Hit ControlPoint", "Wheels on Ground",
                                                   "Coontrol Point Hit"}));
}

}  // namespace
}  // namespace sky::test
