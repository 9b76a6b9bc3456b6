#pragma once
// The daily bonus keeps its reference time ("EnergyTimeB") as a 64-bit
// date-time code written in decimal: the top two bits say what kind of time
// it is (top bit set: a local time), the other 62 bits an instant in ticks
// (100 ns since 0001-01-01 00:00, see engine/time/WallClock.h). A local time
// is kept as its UTC instant, so reading it back in another zone or after a
// clock change still gives the same moment, on that zone's calendar.
//
// Kinds: 0 unspecified (ticks already on the local calendar), 1 UTC, 2 and 3
// local. Since the top bit is set, a local code reads as a negative number.
#include <cstdint>
#include <string>
#include <string_view>

namespace sky {

class DateTimeCode {
public:
    // The code of the local time at this UTC instant.
    static std::int64_t localFromUtc(std::int64_t utcTicks);
    // The time on the local calendar that a code stands for; false when its
    // ticks lie beyond the calendar's end.
    static bool toLocalTicks(std::int64_t code, std::int64_t& localTicks);
    // Stored text to a code: the whole text must be a decimal 64-bit integer
    // (an optional '-', digits, nothing else).
    static bool parse(std::string_view text, std::int64_t& code);
    static std::string format(std::int64_t code) { return std::to_string(code); }
};

}  // namespace sky
