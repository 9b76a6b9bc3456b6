/*
 * Gives the current instant in ticks, converts ticks between UTC and the local zone, and turns ISO
 * text into UTC ticks. startAt and useSystemClock choose the source that utcTicks reads, through
 * two file-level globals. parseIso checks the form first, then the calendar, then counts days and
 * seconds from 1970; a time without a zone goes through toUtc. The zone conversions hand whole
 * seconds to the C library.
 */
#include "engine/time/WallClock.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include "engine/time/Time.h"

namespace sky {

namespace {
bool g_overridden = false;
std::int64_t g_startTicks = 0;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so a leap day falls at its end and the month formula needs
    // no leap case. 1970-01-01 becomes year 1969 with era 4, yoe 369 and doy 306; the day total is
    // 719468, and subtracting that constant gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// Exactly `digits` decimal digits at text[pos].
bool readDigits(std::string_view text, std::size_t pos, std::size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    // Checked by hand because from_chars alone would also take a minus sign or stop early at a
    // non-digit.
    for (std::size_t i = pos; i < pos + digits; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + pos + digits, out);
    return ec == std::errc() && ptr == text.data() + pos + digits;
}

// Rounds down instead of toward zero: -1 tick is in second -1, not second 0. This keeps the
// fraction in toUtc from going negative for times before 1970.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
}  // namespace

std::int64_t WallClock::utcTicks() {
    if (g_overridden)
        return g_startTicks + static_cast<std::int64_t>(static_cast<double>(Time::unscaledTime()) *
                                                        static_cast<double>(kTicksPerSecond));
    using namespace std::chrono;
    const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochTicks + since / 100;
}

std::int64_t WallClock::toLocal(std::int64_t utc) {
    const std::time_t seconds = static_cast<std::time_t>(floorDiv(utc - kUnixEpochTicks, kTicksPerSecond));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return utc;
    // tm_gmtoff is the offset in seconds east of UTC at this very instant, daylight saving
    // included.
    return utc + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

std::int64_t WallClock::toUtc(std::int64_t local) {
    const std::int64_t sinceEpoch = local - kUnixEpochTicks;
    const std::int64_t whole = floorDiv(sinceEpoch, kTicksPerSecond);
    const std::int64_t fraction = sinceEpoch - whole * kTicksPerSecond;
    // The local ticks are split into calendar fields as if they were UTC, then mktime reads those
    // same fields as local time. time_t holds whole seconds, so the fraction is set aside and
    // added back at the end.
    const std::time_t asIfUtc = static_cast<std::time_t>(whole);
    std::tm fields{};
    if (!gmtime_r(&asIfUtc, &fields)) return local;
    // A negative value asks mktime to work out whether daylight saving applies.
    fields.tm_isdst = -1;
    const std::time_t utcSeconds = std::mktime(&fields);
    if (utcSeconds == static_cast<std::time_t>(-1)) return local;
    return kUnixEpochTicks + static_cast<std::int64_t>(utcSeconds) * kTicksPerSecond + fraction;
}

bool WallClock::parseIso(std::string_view text, std::int64_t& out, std::string& error) {
    // Set up front so that each early return below reports the wrong form; success clears it.
    error = "'" + std::string(text) + "' is not a time of the form 2026-12-25T08:30[:00][Z|+01:00]";
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The length test comes before the single-character tests because 16 characters, up to the
    // minutes, must exist before they are indexed.
    if (!readDigits(text, 0, 4, y) || text.size() < 16 || text[4] != '-' || !readDigits(text, 5, 2, mo) ||
        text[7] != '-' || !readDigits(text, 8, 2, d) || (text[10] != 'T' && text[10] != ' ') ||
        !readDigits(text, 11, 2, h) || text[13] != ':' || !readDigits(text, 14, 2, mi))
        return false;
    std::size_t pos = 16;
    if (pos < text.size() && text[pos] == ':') {
        if (!readDigits(text, pos + 1, 2, s)) return false;
        pos += 3;
    }
    bool local = true;
    std::int64_t offsetSeconds = 0;
    if (pos < text.size()) {
        if (text[pos] == 'Z' && pos + 1 == text.size()) {
            local = false;
        } else if ((text[pos] == '+' || text[pos] == '-') && text.size() == pos + 6 && text[pos + 3] == ':') {
            int oh = 0, om = 0;
            if (!readDigits(text, pos + 1, 2, oh) || !readDigits(text, pos + 4, 2, om) || oh > 23 || om > 59)
                return false;
            offsetSeconds = (oh * 3600 + om * 60) * (text[pos] == '-' ? -1 : 1);
            local = false;
        } else {
            return false;
        }
    }
    // The month range is tested before daysInMonth, which uses the month as an array index.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || s > 59) {
        error = "'" + std::string(text) + "' is not a date and time that exists";
        return false;
    }
    const std::int64_t seconds =
        daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 +
        s;
    const std::int64_t ticks = kUnixEpochTicks + seconds * kTicksPerSecond;
    // An offset says how far the written time is ahead of UTC, so it is subtracted: 08:30+01:00 is
    // 07:30 UTC.
    out = local ? toUtc(ticks) : ticks - offsetSeconds * kTicksPerSecond;
    error.clear();
    return true;
}

void WallClock::startAt(std::int64_t utc) {
    g_overridden = true;
    g_startTicks = utc;
}

void WallClock::useSystemClock() {
    g_overridden = false;
}

bool WallClock::overridden() {
    return g_overridden;
}

}  // namespace sky
