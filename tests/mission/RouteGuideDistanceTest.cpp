#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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

// The label's text is written by hand; it must be exactly what "%d m" and
// "%.1f km" print, cut the same way when the room runs short.
TEST(RouteGuideDistance, TextIsWhatPrintfWrites) {
    std::vector<float> distances = {0.0f,     -0.0f,    -5.0f,     -INFINITY, 0.999f,   9.5f,    999.999f,
                                    1000.0f,  1049.99f, 1050.0f,   1250.0f,   1350.0f,  1750.0f, 9999.9f,
                                    99950.0f, 1.0e6f,   123456.7f, 9.99e11f,  1.0e12f,  3e38f,   INFINITY,
                                    std::nanf("")};
    for (float d = -3; d < 3000; d += 0.37f) distances.push_back(d);
    for (float d = 900; d < 2e12f; d *= 1.0007f) distances.push_back(d);
    // Ties: every multiple of 50 m, where a tenth of a kilometre is a half, both sides of it.
    for (int m = 1000; m <= 200000; m += 50)
        for (float d = std::nextafter(float(m), 0.0f), i = 0; i < 3; ++i, d = std::nextafter(d, 1e30f))
            distances.push_back(d);
    for (float d : distances) {
        char want[32], got[32];
        const int wantN = d < 1000 ? std::snprintf(want, sizeof want, "%d m", static_cast<int>(std::max(0.0f, d)))
                                   : std::snprintf(want, sizeof want, "%.1f km", d / 1000);
        const int gotN = RouteGuide::formatDistance(got, sizeof got, d);
        ASSERT_EQ(gotN, wantN) << d;
        ASSERT_STREQ(got, want) << d;
    }
    // Short of room: cut and terminated, the full length returned.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{8}}) {
        for (float d : {7.0f, 640.0f, 1234.0f, 98765.0f}) {
            char want[16], got[16];
            std::memset(want, 'x', sizeof want);
            std::memset(got, 'x', sizeof got);
            const int wantN = d < 1000 ? std::snprintf(want, size, "%d m", static_cast<int>(d))
                                       : std::snprintf(want, size, "%.1f km", d / 1000);
            EXPECT_EQ(RouteGuide::formatDistance(got, size, d), wantN) << d << " in " << size;
            EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << d << " in " << size;
        }
    }
}

}  // namespace
}  // namespace sky::test
