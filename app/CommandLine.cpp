/*
 * Turns the argument words into the fields of a CommandLine, from left to right, and stops at the
 * first word it cannot accept. parse wraps parseArgs, which does the matching and writes the
 * error; the two local helpers in its loop fetch an option's value and check numbers. An option
 * that is not given leaves its field at the header's initial value, and a repeated one overwrites
 * the earlier value. After a failure the fields set so far stay set, so the caller should use the
 * result only when parse returns true.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "engine/log/PrintableLine.h"
#include "engine/time/WallClock.h"

namespace sky {
namespace {
// Plain decimal only: no sign-less hex, no padding, no "inf", and nothing
// a double cannot hold (from_chars refuses all of those, where strtod does not).
bool toDouble(const std::string& s, double& out) {
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // from_chars takes a leading minus but no plus, so one plus is stepped over here: "+5" reads
    // as 5, while "++5" still fails.
    if (begin != end && *begin == '+') ++begin;
    // The general format takes fixed and exponent notation, so "1e3" is 1000. For "0x10" it reads
    // the 0 and stops at the x, which the test of ptr below turns into a refusal.
    auto [ptr, ec] = std::from_chars(begin, end, out, std::chars_format::general);
    // ptr must reach the end, or "5s" would pass as 5. isfinite is what turns away "inf" and
    // "nan", which from_chars itself can parse. Since out may have been written by then, it means
    // something only when the result is true.
    return begin != end && ec == std::errc() && ptr == end && std::isfinite(out);
}

// A headless run is counted in frames; a week of game time is far beyond
// any test or benchmark and keeps the count well inside a 64-bit integer.
constexpr double kMaxSeconds = 7 * 24 * 3600.0;
// Keeps zero out of the division that counts headless frames. Together with kMaxSeconds it bounds
// that count: 604800 / 0.0001 is about 6 billion frames, too many for 32 bits but small for 64.
constexpr double kMinFrameDt = 1e-4;
}  // namespace

bool CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    if (parseArgs(args, error)) return true;
    // The messages quote the user's own words, which may hold anything; passing them through here
    // covers every failure of parseArgs in one place.
    error = printableLine(error);
    return false;
}

bool CommandLine::parseArgs(const std::vector<std::string>& args, std::string& error) {
    // Counts only as the very first word. Everything after it, even --help, goes unread to
    // runPrefsCli, which has its own options; anywhere later "prefs" is an unknown option.
    if (!args.empty() && args[0] == "prefs") {
        prefsCommand = true;
        prefsArgs.assign(args.begin() + 1, args.end());
        return true;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word whatever it looks like, so "--scene --verbose" names a scene
        // "--verbose". Moving i on keeps the main loop from reading the value as an option. The
        // reference a still names the option afterwards, which the error messages rely on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Both bounds are allowed values. The original text stays in v so that an error can quote
        // what was typed rather than the parsed number.
        auto number = [&](double& out, double min, double max) {
            std::string v;
            if (!value(v)) return false;
            if (!toDouble(v, out)) {
                error = a + ": '" + v + "' is not a valid number";
                return false;
            }
            if (out < min || out > max) {
                char range[96];
                // %g prints six significant digits, so the upper bound for --seed appears as
                // 4.29497e+09. Two such numbers and the words fit easily in 96 characters.
                std::snprintf(range, sizeof range, "from %g to %g", min, max);
                error = a + ": '" + v + "' is out of range (" + range + ")";
                return false;
            }
            return true;
        };
        double d = 0;
        if (a == "--help" || a == "-h") help = true;
        else if (a == "--headless") headless = true;
        else if (a == "--verbose") verbose = true;
        else if (a == "--scene") { if (!value(scene)) return false;
        } else if (a == "--seconds") {
            // Zero is allowed: a headless run then executes no frames, while a window still runs
            // one before it checks the limit.
            if (!number(d, 0, kMaxSeconds)) return false;
            seconds = d;
        } else if (a == "--frame-dt") {
            if (!number(d, kMinFrameDt, 1)) return false;
            frameDt = static_cast<float>(d);
        } else if (a == "--seed") {
            // The upper bound is the largest 32-bit unsigned value. A double holds every whole
            // number up to there exactly, so the cast below loses nothing once fractions are
            // refused: "1e3" gives seed 1000, "1.5" is an error.
            if (!number(d, 0, 4294967295.0)) return false;
            if (d != std::floor(d)) {
                error = "--seed must be a whole number";
                return false;
            }
            seed = static_cast<std::uint32_t>(d);
        } else if (a == "--prefs") {
            if (!value(prefsPath)) return false;
        } else if (a == "--log") {
            if (!value(logPath)) return false;
        } else if (a == "--script") {
            if (!value(scriptPath)) return false;
        } else if (a == "--dump") {
            if (!value(dumpPath)) return false;
        } else if (a == "--telemetry") {
            if (!value(telemetryPath)) return false;
        } else if (a == "--ads") {
            if (!value(adsJson)) return false;
        } else if (a == "--content") {
            if (!value(contentDir)) return false;
        } else if (a == "--screenshot") {
            if (!value(screenshotPath)) return false;
        } else if (a == "--now") {
            std::string v;
            std::int64_t ticks = 0;
            if (!value(v)) return false;
            // Parses into a local, so nowTicks stays unset unless the whole time was valid.
            // parseIso's message does not come from the helpers above, hence the option name is
            // put in front of it.
            if (!WallClock::parseIso(v, ticks, error)) {
                error = "--now: " + error;
                return false;
            }
            nowTicks = ticks;
        } else if (a == "--at") {
            // That --at also needs --screenshot is checked in play, because the two may come in
            // either order.
            if (!number(d, 0, kMaxSeconds)) return false;
            screenshotAt = d;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    return true;
}

// The defaults in this text are written by hand; a change to an initial value in the header has to
// be repeated here. The text starts right after the opening parenthesis, so no blank line is
// printed first.
std::string CommandLine::usage() {
    return R"(Skyferry, an arcade flight game.

Usage:
  skyferry [options]                 play in a window
  skyferry --headless --scene NAME --seconds S [options]
                                     run without a window, for tests and benchmarks
  skyferry prefs list|get KEY|set KEY VALUE|delete KEY [--prefs PATH]
                                     read or edit the saved progress

Options:
  --headless         run without a window or sound device
  --scene NAME       start in this scene instead of the first of the build list
  --seconds S        headless: stop after S seconds of game time (or when the game quits)
  --frame-dt SECONDS headless: length of one frame (default 1/60)
  --seed N           seed of the random generator (default 1)
  --prefs PATH       preference file (default $XDG_DATA_HOME/skyferry/prefs.db)
  --log PATH         write every log line to this file (the terminal shows start-up
                     lines, warnings and errors)
  --verbose          every log line to the terminal too
  --script FILE      play a JSON list of timed actions (touches, axes, calls, ...)
  --dump PATH        when the run ends, write every object and field as JSON
  --telemetry PATH   write one CSV row per fixed step of the player's aeroplane
  --content DIR      folder of scenes and data (default: the installed content)
  --ads JSON         ad networks for this run, over content/ads.json and the desktop
                     settings' "ads", e.g. '{"networks": {"admob": {"fillRate": 0}}}'
  --screenshot PATH  window: write a PNG at game time --at S, then quit
  --at S             time of the screenshot
  --now TIME         the calendar clock starts at TIME and runs on from there (ISO 8601:
                     2026-12-25T08:30 local time, or with :SS, Z or an offset such as
                     +01:00); without it the game reads the local clock
  --help             this text
)";
}

}  // namespace sky
