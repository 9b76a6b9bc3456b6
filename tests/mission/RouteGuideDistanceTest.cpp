#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "mission/RouteGuide.h"

namespace sky::test {
namespace {

// The label is rewritten only when the shown distance changes, so the number
// standing for it must match the text one to one: equal numbers with
// different texts would leave a stale label on screen.
TEST(RouteGuideDistance, ShownNumberMatchesTheTextOneToOne) {
    std::vector<float> distances;
    for (float d = -3; d < 2600; d += 0.37f) distances.push_back(d);
    for (float d = 900; d < 3e6f; d *= 1.0013f) distances.push_back(d);
    // Around the switch to kilometres, and on exact halves of a tenth (1.25 km
    // prints "1.2", 1.75 km "1.8": printf rounds ties to even).
    for (float at :
         {999.0f, 999.5f, 1000.0f, 1049.95f, 1050.0f, 1250.0f, 1750.0f, 2250.0f, 12345.6f, 99950.0f}) {
        float d = at;
        for (int i = 0; i < 40; ++i) d = std::nextafter(d, 0.0f);
        for (int i = 0; i < 80; ++i, d = std::nextafter(d, 1e30f)) distances.push_back(d);
    }
    std::map<long long, std::string> textOf;
    std::map<std::string, long long> numberOf;
    for (float d : distances) {
        const long long n = RouteGuide::shownDistance(d);
        const std::string text = RouteGuide::distanceText(d);
        ASSERT_GE(n, 0) << d;
        EXPECT_EQ(textOf.emplace(n, text).first->second, text) << "one number for two texts at " << d;
        EXPECT_EQ(numberOf.emplace(text, n).first->second, n) << "two numbers for one text at " << d;
    }
    EXPECT_EQ(RouteGuide::distanceText(1250), "1.2 km");
    EXPECT_EQ(RouteGuide::distanceText(1750), "1.8 km");
    // Not told: always written afresh.
    EXPECT_EQ(RouteGuide::shownDistance(std::nanf("")), -1);
    EXPECT_EQ(RouteGuide::shownDistance(INFINITY), -1);
    EXPECT_EQ(RouteGuide::shownDistance(-INFINITY), 0);
}

}  // namespace
}  // namespace sky::test
