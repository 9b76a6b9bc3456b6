// The frame walks step only over entries that were live when last listed.
// Each case plays the same frames twice, once so and once looking at every
// entry, and the two must make the very same calls in the same order.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"

namespace sky::test {
namespace {

std::vector<std::string>& walkLog() {
    static std::vector<std::string> log;
    return log;
}
int g_frame = 0;  // the frame a case is playing (walkers may be freed meanwhile)

// Writes down its hooks; in a chosen frame and hook it runs a deed first.
class Walker : public Component {
public:
    std::string label;
    int deedFrame = -1;
    std::string deedHook;
    std::function<void()> deed;

    static void Describe(TypeInfo<Walker>&) {}
    void hook(const char* name) {
        if (g_frame == deedFrame && deedHook == name && deed) deed();
        walkLog().push_back(std::to_string(g_frame) + " " + label + "." + name);
    }
    void FixedUpdate() override { hook("FixedUpdate"); }
    void Update() override { hook("Update"); }
    void LateUpdate() override { hook("LateUpdate"); }
};
SKY_COMPONENT(Walker)

// A case: objects w0..w7 (one walker each; w2 starts on an inactive
// object, w5 disabled), then `setUp` once they have all started, then
// three frames with `between` run before each.
struct WalkCase {
    const char* name;
    std::function<void(std::vector<Walker*>&)> setUp;
    std::function<void(std::vector<Walker*>&, int frame)> between;
};

class LiveWalkTest : public ::testing::Test {
protected:
    void TearDown() override { Scene::setWalksLiveOnly(true); }

    std::vector<std::string> play(const WalkCase& c, bool liveOnly) {
        Scene::setWalksLiveOnly(liveOnly);
        Engine engine;
        walkLog().clear();
        std::vector<Walker*> w;
        SceneManager::get().registerBuilder("Walks", [&w](Scene& s, std::string&) {
            // Many idle entries around the live ones, as in a level.
            for (int i = 0; i < 8; ++i) {
                GameObject* idle = s.createObject("Idle" + std::to_string(i));
                idle->AddComponent<Walker>()->label = "idle" + std::to_string(i);
                idle->SetActive(false);
                GameObject* o = s.createObject("W" + std::to_string(i));
                Walker* k = o->AddComponent<Walker>();
                k->label = "w" + std::to_string(i);
                w.push_back(k);
            }
            return true;
        });
        std::string error;
        EXPECT_TRUE(SceneManager::get().loadNow("Walks", error)) << error;
        g_frame = 0;
        engine.runFrame(0.02f);  // all start
        w[2]->gameObject()->SetActive(false);
        w[5]->setEnabled(false);
        if (c.setUp) c.setUp(w);
        walkLog().clear();
        for (int f = 1; f <= 3; ++f) {
            g_frame = f;
            if (c.between) c.between(w, f);
            engine.runFrame(0.02f);
        }
        return walkLog();
    }
};

void deedAt(Walker* who, int frame, const char* hook, std::function<void()> deed) {
    who->deedFrame = frame;
    who->deedHook = hook;
    who->deed = std::move(deed);
}

bool saw(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST_F(LiveWalkTest, LiveOnlyWalksMakeTheSameCallsAsFullWalks) {
    const std::vector<WalkCase> cases = {
        {"nothing changes", nullptr, nullptr},
        {"an earlier hook enables a later walker",
         [](std::vector<Walker*>& w) { deedAt(w[1], 2, "Update", [k = w[5]] { k->setEnabled(true); }); },
         nullptr},
        {"an earlier hook activates a later walker's object",
         [](std::vector<Walker*>& w) {
             deedAt(w[0], 1, "LateUpdate", [k = w[2]] { k->gameObject()->SetActive(true); });
         },
         nullptr},
        {"a later hook enables an earlier walker",
         [](std::vector<Walker*>& w) {
             w[1]->setEnabled(false);
             deedAt(w[6], 2, "FixedUpdate", [k = w[1]] { k->setEnabled(true); });
         },
         nullptr},
        {"a hook disables a later walker and enables another",
         [](std::vector<Walker*>& w) {
             deedAt(w[3], 2, "Update", [a = w[4], b = w[5]] {
                 a->setEnabled(false);
                 b->setEnabled(true);
             });
         },
         nullptr},
        {"a hook destroys a later walker's object",
         [](std::vector<Walker*>& w) { deedAt(w[1], 1, "Update", [k = w[4]] { Destroy(k->gameObject()); }); },
         nullptr},
        {"a hook destroys an earlier walker, the later ones shift",
         [](std::vector<Walker*>& w) {
             deedAt(w[6], 1, "FixedUpdate", [k = w[0]] { Destroy(k->gameObject()); });
         },
         nullptr},
        {"a hook adds a walker",
         [](std::vector<Walker*>& w) {
             deedAt(w[3], 1, "Update",
                    [k = w[3]] { k->gameObject()->AddComponent<Walker>()->label = "added"; });
         },
         nullptr},
        {"a hook moves a walker to the persistent scene",
         [](std::vector<Walker*>& w) {
             deedAt(w[1], 2, "Update", [k = w[6]] { DontDestroyOnLoad(k->gameObject()); });
         },
         nullptr},
        {"objects switched between frames", nullptr,
         [](std::vector<Walker*>& w, int f) {
             if (f == 2) {
                 w[2]->gameObject()->SetActive(true);
                 w[7]->gameObject()->SetActive(false);
             }
             if (f == 3) w[7]->gameObject()->SetActive(true);
         }},
        {"a walker disables and re-enables itself",
         [](std::vector<Walker*>& w) {
             deedAt(w[4], 2, "Update", [k = w[4]] {
                 k->setEnabled(false);
                 k->setEnabled(true);
             });
         },
         nullptr},
    };
    for (const WalkCase& c : cases) {
        const std::vector<std::string> full = play(c, false);
        const std::vector<std::string> liveOnly = play(c, true);
        EXPECT_EQ(liveOnly, full) << c.name;
        EXPECT_FALSE(saw(full, "1 idle0.Update")) << c.name;
        EXPECT_TRUE(saw(full, "3 w7.LateUpdate")) << c.name;
    }
}

// What the cases above rely on, spelt out for three of them.
TEST_F(LiveWalkTest, ChangesMadeInAHookShowInTheSameWalkOnlyAfterTheHook) {
    WalkCase enableLater{
        "", [](std::vector<Walker*>& w) { deedAt(w[1], 2, "Update", [k = w[5]] { k->setEnabled(true); }); },
        nullptr};
    std::vector<std::string> log = play(enableLater, true);
    EXPECT_FALSE(saw(log, "1 w5.Update"));
    EXPECT_TRUE(saw(log, "2 w5.Update"));  // the same walk, after w1

    WalkCase enableEarlier{"",
                           [](std::vector<Walker*>& w) {
                               w[1]->setEnabled(false);
                               deedAt(w[6], 2, "Update", [k = w[1]] { k->setEnabled(true); });
                           },
                           nullptr};
    log = play(enableEarlier, true);
    EXPECT_FALSE(saw(log, "2 w1.Update"));
    EXPECT_TRUE(saw(log, "2 w1.LateUpdate"));
    EXPECT_TRUE(saw(log, "3 w1.Update"));

    WalkCase moved{"",
                   [](std::vector<Walker*>& w) {
                       deedAt(w[1], 2, "Update", [k = w[6]] { DontDestroyOnLoad(k->gameObject()); });
                   },
                   nullptr};
    log = play(moved, true);
    EXPECT_TRUE(saw(log, "3 w6.Update"));  // walked by the persistent scene from then on
    EXPECT_TRUE(saw(log, "3 w7.Update"));
}

}  // namespace
}  // namespace sky::test
