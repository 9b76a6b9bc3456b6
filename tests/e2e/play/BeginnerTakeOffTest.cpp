// What a beginner does on the runway: full throttle and, at some speed,
// the device tilted fully back. Whether the aeroplane lifts off or not at
// that speed, it must never blow up: a tail on the runway is no crash.
#include <algorithm>
#include <string>
#include <tuple>

#include "Scenario.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "engine/scene/GameObject.h"
#include "mission/GroundCheck.h"

namespace sky::e2e {
namespace {

// The crash check's diagnostic lines ("<tag> hit <speed>").
std::string hits(const GameplaySession& s) {
    std::string out;
    for (const std::string& line : s.log())
        if (line.find(" hit ") != std::string::npos) out += line + "\n";
    return out;
}

class BeginnerTakeOff : public ::testing::TestWithParam<std::tuple<int, float>> {};

TEST_P(BeginnerTakeOff, FullNoseUpOnTheRunwayNeverCrashes) {
    const auto [aeroplane, speed] = GetParam();
    GameplaySession s(GameplaySession::flight(
        "pull-up-" + std::to_string(aeroplane) + "-" + std::to_string(static_cast<int>(speed)), 1, 1, aeroplane));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight());
    s.pilot().pullUp(speed, 3);
    ASSERT_TRUE(s.runUntil([&] { return s.pilot().idle(); }, 60)) << s.pilot().trace();
    // Hands off: the aeroplane levels itself, or rolls on, or comes down slowly.
    s.pilot().release();
    float highest = 0;
    for (int i = 0; i < 50; ++i) {
        s.run(0.1f);
        highest = std::max(highest, LevelManager::MyPlayer->transform()->position().y);
    }

    ASSERT_NE(GroundCheck::myScript, nullptr);
    EXPECT_FALSE(GroundCheck::myScript->Is_OnlyOnce) << s.pilot().trace() << "\n" << hits(s);
    EXPECT_EQ(s.lines("Crash"), 0);
    EXPECT_FALSE(s.shown(screen::kCrashOffer));
    EXPECT_FALSE(s.shown(screen::kDefeat));
    EXPECT_TRUE(s.shown(LevelManager::MyPlayer->path() + "/Visual")) << "the aeroplane is still in one piece";
    EXPECT_EQ(GameManager::myScript->MyGameState, GameManager::GameState::AtInGame);
    // At the highest speed the pull lifts both aeroplanes off.
    if (speed >= 40) {
        EXPECT_GT(highest, 10.0f) << s.pilot().trace();
    }
}

INSTANTIATE_TEST_SUITE_P(AtEachSpeed, BeginnerTakeOff,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values(20.0f, 30.0f, 40.0f)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 1 ? "Trainer" : "Jet") + "At" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

}  // namespace
}  // namespace sky::e2e
