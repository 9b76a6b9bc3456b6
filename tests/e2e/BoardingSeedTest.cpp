// The boarding scene through the real executable: the bus is picked by the
// seeded generator, so a run with the same --seed repeats to the last field
// of the dump, and different seeds bring different buses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

#include "RunGame.h"

namespace sky::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Level 1 past the training: START at 0.5 s, the dump at 4 s, in the middle of the drive.
std::string boardingDump(const std::string& name, int seed) {
    fs::path dir = scratchDir("boarding-seed-" + name);
    const std::string prefs = (dir / "prefs.db").string();
    storeLevelOneAfterTraining(prefs);
    std::ofstream(dir / "script.json") << R"([{"at": 0.5, "do": "click", "target": "Canvas/Btn_Start"}])";
    RunResult r = runGame({"--headless", "--scene", "GameplayEurope", "--seconds", "4", "--seed",
                           std::to_string(seed), "--prefs", prefs, "--script", (dir / "script.json").string(),
                           "--dump", (dir / "dump.json").string()});
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
    return readText(dir / "dump.json");
}

const json* fieldOf(const json& dump, const std::string& path, const std::string& type,
                    const std::string& name) {
    for (const json& scene : dump["scenes"])
        for (const json& o : scene["objects"])
            if (o.value("path", "") == path)
                for (const json& c : o["components"])
                    if (c.value("type", "") == type && c["fields"].contains(name)) return &c["fields"][name];
    return nullptr;
}

TEST(BoardingSeed, TheSameSeedRepeatsTheRunAndOtherSeedsPickOtherBuses) {
    const std::string first = boardingDump("a", 5), again = boardingDump("b", 5);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == again) << "two runs with --seed 5 differ";
    const json dump = json::parse(first, nullptr, false);
    const json* running = fieldOf(dump, "Boarding", "RandomOpner", "Running");
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(*running, true) << "4 s in, the bus is still driving up";

    std::set<int> buses;
    for (int seed = 1; seed <= 6; ++seed) {
        const json d = json::parse(boardingDump("seed" + std::to_string(seed), seed), nullptr, false);
        const json* picked = fieldOf(d, "Boarding", "RandomOpner", "randomm");
        ASSERT_NE(picked, nullptr) << seed;
        buses.insert(picked->get<int>());
    }
    EXPECT_GE(buses.size(), 2u) << "six seeds, one bus every time";
}

}  // namespace
}  // namespace sky::e2e
