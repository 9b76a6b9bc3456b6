// The store's highlighted panel comes from the game's one seeded generator:
// the executable run twice with the same --seed highlights the same panel.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

#include "RunGame.h"

namespace sky::e2e {
namespace {

using nlohmann::json;

// The panel the store drew, read from the dump of a run that opens the store at 7 s.
int drawnPanel(const std::string& seed) {
    auto dir = scratchDir("store-seed");
    std::ofstream(dir / "script.json")
        << R"([{"at": 7.0, "do": "click", "target": "Canvas/MainPage/Btn_Store"}])";
    const std::string prefs = (dir / "prefs.db").string();
    for (const auto& [key, value] :
         {std::pair{"Training", "5"}, {"PreviousBonusC", "1"}, {"BonusTakenA", "true"}})
        if (runGame({"prefs", "set", key, value, "--prefs", prefs}).status != 0) return -2;
    RunResult r =
        runGame({"--headless", "--scene", "Menu", "--seconds", "7.5", "--seed", seed, "--prefs", prefs,
                 "--script", (dir / "script.json").string(), "--dump", (dir / "dump.json").string()});
    if (r.status != 0) return -3;
    const json dump = json::parse(readText(dir / "dump.json"), nullptr, false);
    int panel = -1, pulsing = 0;
    for (const json& scene : dump["scenes"])
        for (const json& o : scene["objects"])
            for (const json& c : o["components"]) {
                if (c.value("type", "") == "Store_Tween") panel = c["fields"].value("RandomANum", -1);
                if (c.value("type", "") == "ScaleEffect" && c.value("enabled", false) &&
                    o.value("path", "").rfind("Canvas/StorePage/Panel", 0) == 0)
                    ++pulsing;
            }
    return pulsing == 1 ? panel : -4;
}

TEST(StoreSeed, TheSameSeedHighlightsTheSamePanel) {
    std::set<int> seen;
    for (const char* seed : {"1", "2", "3", "4", "5", "6"}) {
        const int first = drawnPanel(seed);
        ASSERT_GE(first, 0) << "seed " << seed;
        EXPECT_EQ(drawnPanel(seed), first) << "seed " << seed;
        seen.insert(first);
    }
    EXPECT_GT(seen.size(), 1u) << "the seed decides";
}

}  // namespace
}  // namespace sky::e2e
