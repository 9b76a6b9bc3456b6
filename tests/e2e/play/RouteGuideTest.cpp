// The guidance a player follows in level 1: nothing before the task, then
// the next stop framed or pointed at with its kind and distance, moving on
// as each is passed, and the aeroplane's heading marked.
#include "Scenario.h"
#include "engine/ui/UiRect.h"

namespace sky::e2e {
namespace {

constexpr const char* kGuide = "Canvas/HUD/Guide";

TEST(RouteGuide, PointsAtEachStopInTurnWithItsDistance) {
    GameplaySession s(GameplaySession::flight("route-guide", 1));
    ASSERT_TRUE(s.ok()) << s.error();
    s.run(0.5f);
    EXPECT_FALSE(s.shown(std::string(kGuide) + "/Label")) << "no guidance before the task is given";
    ASSERT_TRUE(s.startFlight());
    s.run(0.2f);
    const std::string label = std::string(kGuide) + "/Label";
    ASSERT_TRUE(s.shown(label));
    EXPECT_EQ(s.text(label).rfind("RING  ", 0), 0u) << s.text(label);
    EXPECT_NE(s.text(label).find(" km"), std::string::npos) << "Ring1 is 3 km up the runway: " << s.text(label);
    // On the runway, facing Ring1: framed, not pointed at; the frame keeps its least size.
    EXPECT_TRUE(s.shown(std::string(kGuide) + "/Marker"));
    EXPECT_FALSE(s.shown(std::string(kGuide) + "/Arrow"));
    EXPECT_GE(s.find(std::string(kGuide) + "/Marker")->GetComponent<UiRect>()->size.x, 70.0f);

    const std::vector<RouteStop> route = levelRoute(s, 1);
    s.pilot().takeOff(120);
    ASSERT_TRUE(s.runUntil([&] { return s.pilot().idle(); }, 60));
    EXPECT_TRUE(s.shown(std::string(kGuide) + "/PathMarker")) << "in flight the heading is marked";
    s.pilot().flyTo(route[0].position).flyTo(route[1].position);
    ASSERT_TRUE(s.runUntil([&] { return s.pilot().idle(); }, 120));
    s.run(0.2f);
    ASSERT_EQ(route[2].kind, RouteStop::Kind::Star);
    EXPECT_EQ(s.text(label).rfind("STAR  ", 0), 0u) << "after two rings, the star: " << s.text(label);

    // Flying away from it, the arrow at the edge takes over from the frame.
    const Vector3 away = route[1].position + (route[1].position - route[2].position).normalized() * 3000;
    s.pilot().flyTo(Vector3(away.x, 200, away.z));
    s.run(25);
    EXPECT_TRUE(s.shown(std::string(kGuide) + "/Arrow")) << s.pilot().trace();
    EXPECT_FALSE(s.shown(std::string(kGuide) + "/Marker"));
}

}  // namespace
}  // namespace sky::e2e
