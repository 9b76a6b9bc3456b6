// The daily bonus through the real executable: the calendar clock set with
// --now, the progress stored between runs, and what the player sees in the
// menu (the bonus panel, today's amount and marker, the coins).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "RunGame.h"

namespace sky::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// 2026-12-25 09:00 UTC; the tests run the game with TZ=UTC.
constexpr const char* kDay0 = "2026-12-25T09:00:00Z";
// Counted in steps of 100 ns from the start of year 1: the Unix time 1,798,189,200 s used in
// isoPlusHours, plus the 62,135,596,800 s before 1970, times 10^7. kDay0, this value and that
// constant name one instant and must change together.
constexpr std::int64_t kDay0Ticks = 639'337'860'000'000'000;
constexpr std::int64_t kTicksPerHour = 36'000'000'000;

std::string isoPlusHours(int hours) {
    // Hours after kDay0, written back as an ISO time (UTC).
    std::int64_t seconds = 1'798'189'200 + static_cast<std::int64_t>(hours) * 3600;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // gmtime_r works in UTC whatever TZ says, which the literal Z in the format relies on. 25
    // gives 2026-12-26T10:00:00Z and -30 gives 2026-12-24T03:00:00Z.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// The stored form of a local time at that instant: its ticks with the local kind bit.
std::string storedTime(std::int64_t ticks) {
    // Bit 63 is the sign bit, so the stored text is a negative number: kDay0Ticks becomes
    // "-8584034176854775808".
    return std::to_string(static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (1ull << 63)));
}
// Seconds from kDay0 to a stored local time (the game's clock runs on from --now with its frames).
double secondsAfterDay0(const std::string& stored) {
    const auto code = static_cast<std::uint64_t>(std::stoll(stored));
    // Both kind bits, 62 and 63, are cleared to leave the bare ticks; 1e7 of them make a second.
    const auto ticks = static_cast<std::int64_t>(code & ~(3ull << 62));
    return static_cast<double>(ticks - kDay0Ticks) / 1e7;
}

// Fixture for one scratch directory and its preference file. A test calls fresh() first, seeds
// with setPref(), runs menu(), then reads the dump and log through the helpers and the store
// through pref(), which starts the game's own prefs command.
class DailyBonusRun : public ::testing::Test {
protected:
    // With TZ at UTC local time equals UTC, so stored local ticks compare directly with
    // kDay0Ticks.
    void SetUp() override { setenv("TZ", "UTC", 1); }

    void setPref(const std::string& key, const std::string& value) {
        RunResult r = runGame({"prefs", "set", key, value, "--prefs", prefs_});
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::string pref(const std::string& key) {
        RunResult r = runGame({"prefs", "get", key, "--prefs", prefs_});
        while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r')) r.output.pop_back();
        // A failed lookup turns into a visible word, so a comparison fails with a readable value
        // instead of an empty one.
        return r.status == 0 ? r.output : "<missing>";
    }
    // The menu for `seconds` at the clock `now`, optionally with a script.
    RunResult menu(const std::string& now, double seconds, const std::string& script = "") {
        std::vector<std::string> args = {"--headless",
                                         "--scene",
                                         "Menu",
                                         "--seconds",
                                         std::to_string(seconds),
                                         "--now",
                                         now,
                                         "--prefs",
                                         prefs_,
                                         "--log",
                                         (dir_ / "game.log").string(),
                                         "--dump",
                                         (dir_ / "dump.json").string()};
        // A test may run the menu several times in one directory; removing the old log keeps
        // lines() and find() from seeing an earlier run.
        fs::remove(dir_ / "game.log");
        if (!script.empty()) {
            // The temporary stream closes at the end of this statement, so the script is complete
            // on disk before the game starts.
            std::ofstream(dir_ / "script.json") << script;
            args.push_back("--script");
            args.push_back((dir_ / "script.json").string());
        }
        RunResult r = runGame(args);
        // With exceptions off, a missing or broken dump gives a discarded value, which object()
        // checks for.
        dump_ = json::parse(readText(dir_ / "dump.json"), nullptr, false);
        log_ = readText(dir_ / "game.log");
        return r;
    }
    // The pointer leads into dump_, so it holds only until the next menu() call.
    const json* object(const std::string& path) const {
        if (dump_.is_discarded()) return nullptr;
        for (const json& scene : dump_["scenes"])
            for (const json& o : scene["objects"])
                if (o.value("path", "") == path) return &o;
        return nullptr;
    }
    // An object that is not in the dump counts as not shown.
    bool shown(const std::string& path) const {
        const json* o = object(path);
        return o && o->value("active", false);
    }
    std::string text(const std::string& path) const {
        if (const json* o = object(path))
            for (const json& c : (*o)["components"])
                if (c.value("type", "") == "Text") return c["fields"].value("text", "");
        return "<no text>";
    }
    // The day whose tile carries today's marker, or 0.
    int markedDay() const {
        int day = 0;
        // A second marked tile turns the result into -1, and it stays -1, so two markers can't
        // pass for a valid day.
        for (int d = 1; d <= 7; ++d)
            if (shown("Canvas/DailyBonus/Days/Day" + std::to_string(d) + "/Today")) day = day ? -1 : d;
        return day;
    }
    int lines(const std::string& fragment) const {
        int n = 0;
        // Counts occurrences, not log lines: a fragment found twice in one line adds two.
        for (std::size_t at = log_.find(fragment); at != std::string::npos; at = log_.find(fragment, at + 1))
            ++n;
        return n;
    }

    fs::path dir_;
    std::string prefs_;
    json dump_;
    std::string log_;

    void fresh(const std::string& name) {
        // The first test calls this again with the same name to start over, so it relies on
        // getting an empty directory each time.
        dir_ = scratchDir(name);
        prefs_ = (dir_ / "prefs.db").string();
    }
};

constexpr const char* kCollect = "Canvas/DailyBonus/Text_TodayCash/Btn_Collect";
constexpr const char* kPanel = "Canvas/DailyBonus";

TEST_F(DailyBonusRun, AFirstRunOffersDayOneAfterThreeSecondsAndCollectingPaysOnceAndCloses) {
    fresh("bonus-first-run");
    ASSERT_EQ(menu(kDay0, 2.9).status, 0) << log_;
    EXPECT_FALSE(shown(kPanel)) << "the panel waits 3 s";
    fresh("bonus-first-run");
    ASSERT_EQ(menu(kDay0, 3.8).status, 0) << log_;
    ASSERT_TRUE(shown(kPanel));
    EXPECT_EQ(text("Canvas/DailyBonus/Text_TodayCash"), "200 Coins");
    EXPECT_EQ(markedDay(), 1);
    EXPECT_NE(log_.find("Total Diff Days : 0"), std::string::npos) << log_;
    EXPECT_EQ(pref("PreviousBonusC"), "1");
    EXPECT_EQ(pref("BonusTakenA"), "false");
    // Compared exactly: a first run must store the --now instant itself, not the time some frames
    // later.
    EXPECT_EQ(pref("EnergyTimeB"), storedTime(kDay0Ticks));

    // Two presses of COLLECT, the second while the panel slides away; then
    // the panel is gone and the wallet shows one day's coins.
    fresh("bonus-first-run");
    ASSERT_EQ(menu(kDay0, 6,
                   R"([{"at": 3.5, "do": "click", "target": "Canvas/DailyBonus/Text_TodayCash/Btn_Collect"},
                                 {"at": 3.7, "do": "click", "target": "Canvas/DailyBonus/Text_TodayCash/Btn_Collect"}])")
                  .status,
              0)
        << log_;
    EXPECT_FALSE(shown(kPanel));
    // 200 and not 400 shows that the second press paid nothing.
    EXPECT_EQ(pref("Total_CoinsA"), "200");
    EXPECT_EQ(pref("BonusTakenA"), "true");
    EXPECT_EQ(text("Canvas/MainPage/Wallet/Amount"), "200");
    EXPECT_EQ(lines("collected 200 coins"), 1) << log_;
}

TEST_F(DailyBonusRun, TheDayFollowsTheTimeSinceTheLastQuit) {
    struct Case {
        const char* name;
        int hoursSinceQuit;
        int storedDay;
        const char* taken;
        std::optional<int> offered;  // none: the panel stays shut
    };
    // 23 h and 25 h lie on either side of a full day. However long the gap, the day moves on by
    // one at most, stops at 7, and does not move when the clock runs backwards.
    const Case cases[] = {
        {"23 h, taken", 23, 3, "true", std::nullopt},
        {"23 h, not taken", 23, 3, "false", 3},
        {"25 h, taken", 25, 3, "true", 4},
        {"25 h, never collected", 25, 3, "false", 4},
        {"two days later: still one day on", 49, 2, "true", 3},
        {"day 6 to 7", 25, 6, "true", 7},
        {"day 7 stays", 25, 7, "true", 7},
        {"clock set back, taken", -30, 4, "true", std::nullopt},
        {"clock set back, not taken", -30, 4, "false", 4},
    };
    constexpr int kCoins[] = {200, 300, 400, 500, 750, 1000, 1500};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh("bonus-days");
        // The reference stays at kDay0 and the --now clock moves instead, so hoursSinceQuit is the
        // whole difference.
        setPref("EnergyTimeB", storedTime(kDay0Ticks));
        setPref("PreviousBonusC", std::to_string(c.storedDay));
        setPref("BonusTakenA", c.taken);
        ASSERT_EQ(menu(isoPlusHours(c.hoursSinceQuit), 3.5).status, 0) << log_;
        if (!c.offered) {
            EXPECT_FALSE(shown(kPanel));
            EXPECT_NE(log_.find("Bonus Already Taken"), std::string::npos) << log_;
            EXPECT_EQ(pref("PreviousBonusC"), std::to_string(c.storedDay));
            continue;
        }
        ASSERT_TRUE(shown(kPanel)) << log_;
        EXPECT_EQ(markedDay(), *c.offered);
        EXPECT_EQ(text("Canvas/DailyBonus/Text_TodayCash"),
                  std::to_string(kCoins[*c.offered - 1]) + " Coins");
        EXPECT_EQ(pref("PreviousBonusC"), std::to_string(*c.offered));
        // Holds for the rows seeded with "true" as well: offering a new day clears the flag until
        // that day is collected.
        EXPECT_EQ(pref("BonusTakenA"), "false");
    }
}

TEST_F(DailyBonusRun, QuittingMovesTheReferenceSoTheNextDayComesADayAfterTheQuit) {
    fresh("bonus-quit");
    // Day 1: collect, then leave through the exit page.
    ASSERT_EQ(menu(kDay0, 600,
                   R"([{"at": 3.5, "do": "click", "target": "Canvas/DailyBonus/Text_TodayCash/Btn_Collect"},
                                   {"at": 7.0, "do": "back"},
                                   {"at": 8.0, "do": "click", "target": "Canvas/ExitPage/Panel/Btn_Yes"}])")
                  .status,
              0)
        << log_;
    // 600 s is just a ceiling; this line proves that the exit page ended the run, at about 8 s.
    ASSERT_NE(log_.find("Application quit"), std::string::npos) << log_;
    EXPECT_NEAR(secondsAfterDay0(pref("EnergyTimeB")), 8, 0.5) << "the quit writes its own time";
    // 23 h later nothing opens; 25 h later day 2 does, and pays on top of day 1.
    ASSERT_EQ(menu(isoPlusHours(23), 3.5).status, 0);
    EXPECT_FALSE(shown(kPanel));
    // The 23 h run ended at its time limit and must have left the reference alone; had it moved
    // it, only 2 h would have passed here and day 2 would stay shut.
    ASSERT_EQ(
        menu(isoPlusHours(25), 5,
             R"([{"at": 3.5, "do": "click", "target": "Canvas/DailyBonus/Text_TodayCash/Btn_Collect"}])")
            .status,
        0);
    EXPECT_EQ(pref("PreviousBonusC"), "2");
    // Day 1 pays 200 and day 2 pays 300.
    EXPECT_EQ(pref("Total_CoinsA"), "500");
}

TEST_F(DailyBonusRun, AnUnreadableReferenceTimeIsReplacedByNowWithOneLogLine) {
    // The reader must be stricter than std::stoll, which would take "12.5" as 12 and accept " 42"
    // and "+42". The twenty nines exceed 64 bits.
    for (const char* bad : {"yesterday", "12.5", "99999999999999999999", "-", " 42", "+42"}) {
        SCOPED_TRACE(bad);
        fresh("bonus-bad-time");
        setPref("EnergyTimeB", bad);
        setPref("PreviousBonusC", "2");
        // Day 2 counts as taken, so an open panel could only mean that a day was wrongly counted
        // as passed.
        setPref("BonusTakenA", "true");
        ASSERT_EQ(menu(kDay0, 3.5).status, 0) << log_;
        EXPECT_EQ(lines("cannot be read"), 1) << log_;
        EXPECT_FALSE(shown(kPanel)) << "counted from now: no day has passed";
        EXPECT_NEAR(secondsAfterDay0(pref("EnergyTimeB")), 0, 0.5);
    }
}

TEST(NowOption, BadTimesAreRefusedWithStatusTwo) {
    // In order: a day February lacks, no time of day, hour 25, a plain word, and a one-digit
    // offset.
    for (const char* bad :
         {"2026-02-30T10:00", "2026-12-25", "2026-12-25T25:00", "tomorrow", "2026-12-25T10:00+5"}) {
        SCOPED_TRACE(bad);
        RunResult r = runGame({"--headless", "--seconds", "0", "--now", bad});
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("--now"), std::string::npos) << r.output;
    }
    RunResult help = runGame({"--help"});
    EXPECT_NE(help.output.find("--now TIME"), std::string::npos) << help.output;
}

}  // namespace
}  // namespace sky::e2e
