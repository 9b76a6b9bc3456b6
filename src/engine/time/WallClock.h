#pragma once
// The calendar clock: what the player's watch says, for rules that count
// days (the daily bonus). It is the system's clock, unless a start instant
// was given (`--now`): then it reads that instant when the game starts and
// runs on with the game's real-time clock, so a headless run with the same
// options sees the same times on every run.
//
// Instants are ticks: 100-nanosecond steps since 0001-01-01 00:00 UTC (the
// unit the stored reference times use). Local ticks count the same way on
// the local calendar (UTC ticks plus the zone's offset at that instant).
#include <cstdint>
#include <string>
#include <string_view>

namespace sky {

class WallClock {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    // 1970-01-01 00:00 UTC in ticks.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    // The last tick of 9999-12-31, the end of the calendar the ticks cover.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    static std::int64_t utcTicks();
    static std::int64_t localTicks() { return toLocal(utcTicks()); }

    // The local zone's view of a UTC instant, and back (a local time that a
    // clock change skips or repeats resolves as the C library decides).
    static std::int64_t toLocal(std::int64_t utcTicks);
    static std::int64_t toUtc(std::int64_t localTicks);

    // Reads "YYYY-MM-DDTHH:MM[:SS]" (local time), optionally followed by "Z"
    // or "+HH:MM" / "-HH:MM" (then that offset from UTC), into UTC ticks.
    // False with a one-line `error` for anything else, or a date that does
    // not exist.
    static bool parseIso(std::string_view text, std::int64_t& utcTicks, std::string& error);

    // From now on the clock starts at `utcTicks` (at game time 0) and runs on
    // with the game's real-time clock.
    static void startAt(std::int64_t utcTicks);
    // Back to the system's clock.
    static void useSystemClock();
    static bool overridden();
};

}  // namespace sky
