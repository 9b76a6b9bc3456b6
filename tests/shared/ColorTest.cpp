/*
 * Checks that colours are read from and written to hex text, and that blending and multiplying
 * work channel by channel, alpha included.
 */
#include "shared/Color.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

TEST(Color, FromHexAcceptsSixOrEightDigits) {
    // The # is optional, case is ignored, and six digits mean full alpha. 80 in hex is 128, hence
    // 128 / 255.
    struct Case {
        const char* text;
        Color expected;
    } good[] = {{"#FF0000", Color::red()},
                {"#00ff00", Color::green()},
                {"0000FF", Color::blue()},
                {"#FFFFFF80", Color(1, 1, 1, 128 / 255.0f)},
                {"#00000000", Color::clear()}};
    for (const Case& c : good) {
        SCOPED_TRACE(c.text);
        auto parsed = Color::FromHex(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
    }
    // Wrong lengths, non-hex letters and spaces are refused outright.
    const char* bad[] = {"", "#", "#FFF", "#FFFFFFF", "#GG0000", "#FF00 0", "#FF0000FF00", "# FF0000"};
    for (const char* text : bad) EXPECT_FALSE(Color::FromHex(text).has_value()) << text;
}

TEST(Color, ToHexRoundTrips) {
    // 0.5 * 255 = 127.5 rounds up to 128, written 80.
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToHex(), "#FF8000FF");
    EXPECT_EQ(Color(2, -1, 0, 0).ToHex(), "#FF000000");  // out of range channels clamp
    for (const char* text : {"#12AB34CD", "#000000FF", "#FFFFFF00"})
        EXPECT_EQ(Color::FromHex(text)->ToHex(), text);
}

TEST(Color, LerpClamps) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), -1), Color::black());
    // Alpha blends as well, from 0 to 1.
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::red(), 0.5f), Color(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(Color(1, 0.5f, 0.2f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.5f, 0.25f, 0.2f, 0.5f));
}

}  // namespace
}  // namespace sky
