// A kept partner must answer exactly as a fresh search would after every
// kind of change: a newer instance, the kept one or its object destroyed
// (before and after the end-of-frame collection), a replacement, a move to
// the scene that survives loads, and a scene switch. A stale answer would
// show as a pointer the search no longer returns (or a freed one).
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Partner.h"
#include "engine/scene/PartnerSlot.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"

namespace sky {
namespace {

class SlotBeacon : public Component {
public:
    static void Describe(TypeInfo<SlotBeacon>&) {}
};
SKY_COMPONENT(SlotBeacon)

class PartnerSlotTest : public ::testing::Test {
protected:
    Engine engine;
    std::string error;
    PartnerSlot slot{"SlotBeacon"};

    void SetUp() override {
        SceneManager::get().registerBuilder("Beacons", [](Scene& s, std::string&) {
            s.createObject("First")->AddComponent<SlotBeacon>();
            return true;
        });
        SceneManager::get().registerBuilder("Other", [](Scene& s, std::string&) {
            s.createObject("Third")->AddComponent<SlotBeacon>();
            return true;
        });
        ASSERT_TRUE(SceneManager::get().loadNow("Beacons", error)) << error;
    }
    Scene& active() { return *SceneManager::get().activeScene(); }
    SlotBeacon* beaconOn(std::string_view path) {
        for (Scene* s : SceneManager::get().loadedScenes())
            if (GameObject* o = s->findByPath(path)) return o->GetComponent<SlotBeacon>();
        return nullptr;
    }
    // Asked twice: once after the change, once more from the kept answer.
    void expectAnswer(const Component* expected, const char* step) {
        SCOPED_TRACE(step);
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(slot.get(), expected);
            EXPECT_EQ(slot.get(), Partner::find("SlotBeacon"));
        }
    }
};

TEST_F(PartnerSlotTest, FollowsEveryChangeOfTheNewestInstance) {
    SlotBeacon* first = beaconOn("First");
    expectAnswer(first, "loaded");

    GameObject* second = active().createObject("Second");
    SlotBeacon* secondBeacon = second->AddComponent<SlotBeacon>();
    expectAnswer(secondBeacon, "a newer instance");

    Destroy(secondBeacon);
    expectAnswer(first, "the kept component destroyed, not yet collected");
    engine.runFrame(0.02f);
    expectAnswer(first, "collected");

    SlotBeacon* again = second->AddComponent<SlotBeacon>();
    expectAnswer(again, "replaced on the same object");
    Destroy(second);
    expectAnswer(first, "its object destroyed");
    engine.runFrame(0.02f);
    expectAnswer(first, "object collected");

    GameObject* kept = active().createObject("Kept");
    SlotBeacon* keptBeacon = kept->AddComponent<SlotBeacon>();
    expectAnswer(keptBeacon, "newest in the active scene");
    DontDestroyOnLoad(kept);
    expectAnswer(first, "moved to the surviving scene: the active one wins");

    SceneManager::get().LoadScene("Other");
    engine.runFrame(0.02f);
    expectAnswer(beaconOn("Third"), "after a scene switch");

    Destroy(beaconOn("Third"));
    expectAnswer(keptBeacon, "only the survivor left");
    Destroy(kept);
    engine.runFrame(0.02f);
    expectAnswer(nullptr, "none left");

    GameObject* late = active().createObject("Late");
    expectAnswer(nullptr, "an object without the component");
    expectAnswer(late->AddComponent<SlotBeacon>(), "one added after none");
}

TEST(PartnerSlot, TypeNotBuiltIsNull) {
    PartnerSlot absent("NoSuchComponentType");
    EXPECT_EQ(absent.get(), nullptr);
    EXPECT_EQ(absent.get(), nullptr);
}

}  // namespace
}  // namespace sky
