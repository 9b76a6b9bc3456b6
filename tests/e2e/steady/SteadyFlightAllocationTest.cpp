// Once an aeroplane is up and flying, a frame allocates nothing: the
// heads-up texts, the route guide, the minimap, the log lines nobody reads
// and the physics all reuse what they have. The level is flown as the
// take-off script flies it (START, SKIP, the throttle lever to the top, then
// hands off while it climbs straight ahead), the frames counted from half a
// minute in, once the roll, the lift-off and the first look at every marker
// are behind it.
//
// This binary replaces the global operator new to count (bench/AllocationCounter.h).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "AllocationCounter.h"
#include "GameplaySession.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Scrollbar.h"

namespace sky::e2e {
namespace {

constexpr float kFrame = 0.02f;

struct Flown {
    const char* name;
    int aeroplane;  // hangar slot
};
void PrintTo(const Flown& f, std::ostream* os) {
    *os << f.name;
}

class SteadyFlight : public ::testing::TestWithParam<Flown> {};

TEST_P(SteadyFlight, AllocatesNothingPerFrame) {
    GameplaySession::Options o =
        GameplaySession::flight(std::string("steady-") + GetParam().name, 1, 1, GetParam().aeroplane);
    o.captureLog = false;  // a captured log line is a copied string: the session's, not the game's
    o.frame = kFrame;
    GameplaySession s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(s.startFlight());
    ASSERT_TRUE(s.run(0.4f));
    GameObject* lever = s.find("Canvas/Cockpit/ThrottleLever");
    Scrollbar* throttle = lever ? lever->GetComponent<Scrollbar>() : nullptr;
    ASSERT_NE(throttle, nullptr);
    ASSERT_TRUE(throttle->Drag(1));
    ASSERT_TRUE(s.run(30 - s.seconds()));

    const long long before = bench::allocations();
    const long frames0 = s.frames();
    ASSERT_TRUE(s.run(10));
    const long long allocations = bench::allocations() - before;
    const long frames = s.frames() - frames0;

    GameObject* plane = s.pilot().plane();
    ASSERT_NE(plane, nullptr);
    EXPECT_GT(plane->transform()->position().y, 40.0f)
        << "the aeroplane must be flying for the count to mean anything";
    EXPECT_EQ(frames, 500);
    EXPECT_EQ(allocations, 0) << allocations << " allocations in " << frames << " frames of steady flight";
}

INSTANTIATE_TEST_SUITE_P(Arcade, SteadyFlight, ::testing::Values(Flown{"Trainer", 1}, Flown{"Jet", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky::e2e
