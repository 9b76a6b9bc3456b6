// The platform's test stand, flown through the real executable: motor torque
// rolls a box airframe down the runway through trigger gates, a ray cast
// reports its height, the brakes stop it, and a click changes a text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunGame.h"

namespace sky::e2e {
namespace {

using nlohmann::json;

const json* findComponent(const json& dump, const std::string& path, const std::string& type) {
    for (const json& o : dump["scenes"][0]["objects"]) {
        if (o["path"] != path) continue;
        for (const json& c : o["components"])
            if (c["type"] == type) return &c;
    }
    return nullptr;
}

TEST(TestStand, ScriptRollsThroughTheGatesBrakesAndClicks) {
    auto dir = scratchDir("teststand");
    RunResult r = runGame({"--headless", "--scene", "TestStand", "--seconds", "18", "--script",
                           std::string(SKY_SOURCE_DIR) + "/content/scripts/teststand.json", "--dump",
                           (dir / "dump.json").string(), "--log", (dir / "run.log").string(), "--prefs",
                           (dir / "prefs.db").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = readText(dir / "run.log");
    json dump = json::parse(readText(dir / "dump.json"));

    // Each gate on the way reports its one entry; the far one is never reached.
    for (const char* gate : {"Gate1", "Gate2", "Gate3"}) {
        const json* t = findComponent(dump, std::string("Gates/") + gate, "TriggerReporter");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ((*t)["fields"]["enterCount"], 1) << gate;
        EXPECT_EQ((*t)["fields"]["exitCount"], 1) << gate;
        EXPECT_NE(log.find(std::string("Trigger ") + gate + " entered by Airframe\n"), std::string::npos) << gate;
    }
    EXPECT_EQ((*findComponent(dump, "Gates/FarGate", "TriggerReporter"))["fields"]["enterCount"], 0);

    // The ray down from the airframe sees the ground about a metre below, before and after the run.
    EXPECT_NE(log.find("Height above Ground: 0.9"), std::string::npos) << log;
    const json* probe = findComponent(dump, "Airframe", "HeightProbe");
    EXPECT_NEAR((*probe)["fields"]["height"].get<float>(), 1.0f, 0.15f);

    // Braked to a stop somewhere past the third gate.
    const json* body = findComponent(dump, "Airframe", "Rigidbody");
    auto v = (*body)["fields"]["velocity"];
    EXPECT_LT(std::abs(v[2].get<float>()), 0.05f);
    for (const json& o : dump["scenes"][0]["objects"])
        if (o["path"] == "Airframe") {
            EXPECT_GT(o["position"][2].get<float>(), 121.0f);
            EXPECT_LT(o["position"][2].get<float>(), 899.0f);
        }

    // The click ran the button's bound operation.
    EXPECT_EQ((*findComponent(dump, "Canvas/Title", "Text"))["fields"]["text"], "Button pressed");
    EXPECT_EQ((*findComponent(dump, "Canvas/Slider", "Slider"))["fields"]["value"], 7.0);
}

}  // namespace
}  // namespace sky::e2e
