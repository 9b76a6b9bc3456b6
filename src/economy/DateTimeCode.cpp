/*
 * Converts between stored text, the packed code and local ticks: writing goes through localFromUtc
 * and format, reading through parse and toLocalTicks.
 */
#include "economy/DateTimeCode.h"

#include <charconv>

#include "engine/time/WallClock.h"

namespace sky {

namespace {
constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::uint64_t kLocalKind = 0x8000'0000'0000'0000ull;
}  // namespace

std::int64_t DateTimeCode::localFromUtc(std::int64_t utcTicks) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(utcTicks) & kTicksMask) | kLocalKind);
}

bool DateTimeCode::toLocalTicks(std::int64_t code, std::int64_t& localTicks) {
    const auto bits = static_cast<std::uint64_t>(code);
    const auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    // The 62-bit field can hold values beyond the calendar, so a damaged code is refused here
    // before any conversion.
    if (ticks > WallClock::kMaxTicks) return false;
    const unsigned kind = static_cast<unsigned>(bits >> 62);
    localTicks = kind == 0 ? ticks : WallClock::toLocal(ticks);
    return true;
}

bool DateTimeCode::parse(std::string_view text, std::int64_t& code) {
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, code);
    // Text such as "12x" stops at the x and is refused, though code may already have been written;
    // use it only after true.
    return ec == std::errc() && ptr == end;
}

}  // namespace sky
