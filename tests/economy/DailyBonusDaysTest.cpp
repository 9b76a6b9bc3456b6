// The daily bonus's day rule and the clock arithmetic under it: which day a
// menu start offers after how long, and the stored reference time's format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "economy/DailyBonusManager.h"
#include "economy/DateTimeCode.h"
#include "engine/time/WallClock.h"

namespace sky::test {
namespace {

// One hour in WallClock ticks, 64 bits wide so that spans of many days can be built from it
// without overflow.
constexpr std::int64_t kHour = 3600 * WallClock::kTicksPerSecond;
// 2026-12-25 09:00 UTC.
constexpr std::int64_t kChristmasNine = 639'337'860'000'000'000;

// Lets a test switch the process's time zone and puts the old one back afterwards. TZ belongs to
// the whole process, so a zone left behind would change the local times seen by tests that run
// later.
class InZone : public ::testing::Test {
protected:
    // Starting in UTC makes a zoneless "2026-12-25T09:00:00" equal to kChristmasNine until a test
    // picks another zone.
    void SetUp() override { useZone("UTC"); }
    void TearDown() override {
        // An empty saved_ means TZ was not set at all, so it is removed again; setting it to an
        // empty text would be a different state.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library may keep using the zone it read earlier until tzset() makes it look at TZ
        // again.
        tzset();
    }
    void useZone(const char* tz) {
        // The first call alone captures the old value. Without the flag, a switch from UTC to
        // Europe/Berlin would save "UTC", the fixture's own setting, and TearDown would restore
        // that.
        if (!captured_) {
            // The text is copied because the setenv below may overwrite the storage getenv points
            // to.
            if (const char* old = std::getenv("TZ")) saved_ = old;
            captured_ = true;
        }
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    // Empty both before the capture and when TZ was unset; captured_ tells the two apart.
    std::optional<std::string> saved_;
    bool captured_ = false;
};

TEST(DailyBonusDays, TheDayOfferedFollowsTheStoredDayWhetherItWasTakenAndTheDaysPassed) {
    struct Case {
        std::optional<int> stored;
        bool taken;
        double hours;  // since the reference time
        bool offer;
        int day;
    };
    // With a day or more gone, the stored day is brought into 1..7, moves on by one and stops at
    // 7: 3 gives 4, 0 gives 2, 99 gives 7. With less than a day gone, or a negative difference,
    // the day stays and is offered unless it was taken.
    const Case cases[] = {
        {std::nullopt, false, 0, true, 1},  // first run
        {std::nullopt, true, 100, true, 1},
        {3, true, 23, false, 3},  // not a whole day yet
        {3, false, 23, true, 3},  // the same day again
        {3, false, 23.99, true, 3},
        {3, true, 24, true, 4},   // exactly a day
        {3, false, 25, true, 4},  // next day, even if never collected
        {3, true, 47.9, true, 4},
        {3, true, 200, true, 4},  // a long absence still moves one day
        {6, true, 25, true, 7},
        {7, true, 25, true, 7},
        {7, false, 25, true, 7},
        {1, true, -1, false, 1},  // clock set back an hour
        {1, true, -30, false, 1},
        {1, false, -30, true, 1},
        {0, true, 25, true, 2},  // a damaged stored day is taken as 1..7
        {-5, false, 0, true, 1},
        {99, true, 25, true, 7},
        {99, false, 0, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << (c.stored ? std::to_string(*c.stored) : "none")
                                          << (c.taken ? " taken " : " open ") << c.hours << " h");
        const std::int64_t ref = kChristmasNine;
        // The hours go through wholeDays first, so decide sees whole days: 47.9 h arrives as 1,
        // 200 h as 8, and both move day 3 to 4.
        const int diff = DailyBonusManager::wholeDays(
            ref, ref + static_cast<std::int64_t>(c.hours * static_cast<double>(kHour)));
        const auto d = DailyBonusManager::decide(c.stored, c.taken, diff);
        EXPECT_EQ(d.offer, c.offer);
        EXPECT_EQ(d.day, c.day);
    }
}

// Truncation makes an hour back and 23.9 hours back both count as 0 days, where rounding down
// would give -1; -49 h gives -2.
TEST(DailyBonusDays, WholeDaysTruncateTowardZeroAndStayInRange) {
    const struct {
        double hours;
        int days;
    } cases[] = {{0, 0}, {23.9, 0}, {24, 1}, {47.99, 1}, {48, 2}, {-1, 0}, {-23.9, 0}, {-24, -1}, {-49, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(
            DailyBonusManager::wholeDays(0, static_cast<std::int64_t>(c.hours * static_cast<double>(kHour))),
            c.days)
            << c.hours;
    EXPECT_EQ(DailyBonusManager::wholeDays(0, WallClock::kMaxTicks), 3'652'058);
}

// The kind sits in the top two bits above the ticks. Local is kind 2, which sets the sign bit, so
// the stored number is 639337860000000000 minus 2^63, hence negative.
TEST_F(InZone, ALocalTimeIsStoredAsItsUtcInstantWithTheLocalKindAndReadsBackOnTheLocalCalendar) {
    // The known stored form of 2026-12-25 09:00 UTC as a local time.
    EXPECT_EQ(DateTimeCode::localFromUtc(kChristmasNine), -8'584'034'176'854'775'808);
    // The stored code is the same in all three zones, but its reading follows the zone in force:
    // 09:00 in UTC, 10:00 in Berlin, 04:00 in New York. Converting back must give the same
    // instant.
    for (const char* tz : {"UTC", "Europe/Berlin", "America/New_York"}) {
        SCOPED_TRACE(tz);
        useZone(tz);
        std::int64_t local = 0;
        ASSERT_TRUE(DateTimeCode::toLocalTicks(DateTimeCode::localFromUtc(kChristmasNine), local));
        EXPECT_EQ(local, WallClock::toLocal(kChristmasNine));
        EXPECT_EQ(WallClock::toUtc(local), kChristmasNine);
    }
    useZone("Europe/Berlin");
    EXPECT_EQ(WallClock::toLocal(kChristmasNine) - kChristmasNine, kHour);  // CET in December
    // Kind 0 (unspecified) is already on the local calendar; kind 1 (UTC) is converted.
    std::int64_t local = 0;
    ASSERT_TRUE(DateTimeCode::toLocalTicks(kChristmasNine, local));
    EXPECT_EQ(local, kChristmasNine);
    // Bit 62 alone marks kind 1, so 09:00 UTC is read as 10:00 in Berlin.
    ASSERT_TRUE(DateTimeCode::toLocalTicks(kChristmasNine | (std::int64_t{1} << 62), local));
    EXPECT_EQ(local, kChristmasNine + kHour);
    // Ticks past the calendar's end are no time at all.
    EXPECT_FALSE(DateTimeCode::toLocalTicks(WallClock::kMaxTicks + 1, local));
}

// Both ends of the 64-bit range matter: 9223372036854775807 is read, while one more, or one below
// the minimum, is refused instead of wrapping or being clamped.
TEST(DateTimeCodeText, OnlyAWholeDecimal64BitIntegerIsRead) {
    std::int64_t code = 0;
    ASSERT_TRUE(DateTimeCode::parse("-8584034176854775808", code));
    EXPECT_EQ(code, -8'584'034'176'854'775'808);
    ASSERT_TRUE(DateTimeCode::parse("9223372036854775807", code));
    for (const char* bad : {"", "-", "+5", " 5", "5 ", "5x", "1.5", "0x10", "9223372036854775808",
                            "-9223372036854775809", "true"})
        EXPECT_FALSE(DateTimeCode::parse(bad, code)) << "'" << bad << "'";
}

// An offset is subtracted to reach UTC: 10:30 at +01:30 and 04:00 at -05:00 are both 09:00. The
// leap-day row counts 365 days to 2027-12-25, then 31, 31 and 4 to 2028-02-29, and takes off 9
// hours to reach midnight.
TEST_F(InZone, IsoTimesReadWithAndWithoutAZone) {
    const struct {
        const char* text;
        std::int64_t ticks;
    } good[] = {
        {"2026-12-25T09:00:00Z", kChristmasNine},
        {"2026-12-25T09:00Z", kChristmasNine},
        {"2026-12-25 09:00:00Z", kChristmasNine},
        {"2026-12-25T10:30:00+01:30", kChristmasNine},
        {"2026-12-25T04:00:00-05:00", kChristmasNine},
        {"2026-12-25T09:00:00", kChristmasNine},  // local, and the zone is UTC
        {"2028-02-29T00:00:00Z", kChristmasNine + (365 + 31 + 31 + 4) * 24 * kHour - 9 * kHour},
        {"0001-01-01T00:00:00Z", 0},
    };
    for (const auto& g : good) {
        std::int64_t ticks = 0;
        std::string error;
        EXPECT_TRUE(WallClock::parseIso(g.text, ticks, error)) << g.text << ": " << error;
        EXPECT_EQ(ticks, g.ticks) << g.text;
    }
    // The same kind of zoneless text now means Berlin time, so 10:00 has to come out as 09:00 UTC.
    useZone("Europe/Berlin");
    std::int64_t ticks = 0;
    std::string error;
    ASSERT_TRUE(WallClock::parseIso("2026-12-25T10:00:00", ticks, error)) << error;
    EXPECT_EQ(ticks, kChristmasNine) << "a time without a zone is local";

    for (const char* bad :
         {"", "2026-12-25", "2026-12-25T9:00", "2026-02-29T00:00", "2026-13-01T00:00", "2026-12-32T00:00",
          "2026-12-25T24:00", "2026-12-25T23:60", "2026-12-25T10:00:61", "2026-12-25T10:00+1",
          "2026-12-25T10:00+01:00x", "2026-12-25T10:00ZZ", "0000-01-01T00:00Z", "2026/12/25T10:00"}) {
        EXPECT_FALSE(WallClock::parseIso(bad, ticks, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace sky::test
