#include "mission/PlayArea_Tween.h"

#include "MissionFixture.h"
#include "core/AlphaScript.h"
#include "engine/ui/Image.h"

namespace sky::test {
namespace {

// The overlay: two faded images (one with a delay of its own) and an
// element that has no fader.
class PlayAreaTweenTest : public MissionFixture {
protected:
    void SetUp() override {
        load([](Scene& s) {
            auto* overlay = s.createObject("PlayArea")->AddComponent<PlayArea_Tween>();
            for (const char* name : {"Throttle", "Speed", "Plain"}) {
                GameObject* e = s.createObject(name, overlay->transform());
                e->AddComponent<Image>();
                if (std::string_view(name) != "Plain") e->AddComponent<AlphaScript>();
                overlay->PlayAreaObjs.push_back(e);
            }
            overlay->PlayAreaObjs.push_back(nullptr);  // an empty slot
        });
        fader("Speed")->Delay = 0.4f;
        fader("Speed")->TimeInSec = 3.0f;
    }
    GameObject* element(const char* name) const { return find(("PlayArea/" + std::string(name)).c_str()); }
    AlphaScript* fader(const char* name) const { return element(name)->GetComponent<AlphaScript>(); }
    float alpha(const char* name) const { return element(name)->GetComponent<Image>()->color.a; }
};

TEST_F(PlayAreaTweenTest, OutFadesEveryFaderToZeroInHalfASecondKeepingItsDelay) {
    PlayArea_Tween::myScript->PlayArea_Out();
    EXPECT_EQ(fader("Speed")->AlphaValue, 0.0f);
    EXPECT_EQ(fader("Speed")->TimeInSec, 0.5f);
    EXPECT_EQ(fader("Speed")->Delay, 0.4f);

    seconds(0.6f);
    EXPECT_EQ(alpha("Throttle"), 0.0f);
    EXPECT_GT(alpha("Speed"), 0.0f);  // its own delay holds it back
    seconds(0.4f);
    EXPECT_EQ(alpha("Speed"), 0.0f);
    EXPECT_EQ(alpha("Plain"), 1.0f);  // no fader: left alone

    PlayArea_Tween::myScript->PlayArea_In();
    seconds(1.0f);
    EXPECT_EQ(alpha("Throttle"), 1.0f);
    EXPECT_EQ(alpha("Speed"), 1.0f);
}

}  // namespace
}  // namespace sky::test
