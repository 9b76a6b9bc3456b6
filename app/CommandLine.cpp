#include "CommandLine.h"

#include <charconv>
#include <cmath>

namespace sky {
namespace {
bool toDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}
}  // namespace

bool CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    if (!args.empty() && args[0] == "prefs") {
        prefsCommand = true;
        prefsArgs.assign(args.begin() + 1, args.end());
        return true;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](double& out, double min) {
            std::string v;
            if (!value(v)) return false;
            if (!toDouble(v, out) || out < min) {
                error = a + ": '" + v + "' is not a valid number";
                return false;
            }
            return true;
        };
        double d = 0;
        if (a == "--help" || a == "-h") help = true;
        else if (a == "--headless") headless = true;
        else if (a == "--verbose") verbose = true;
        else if (a == "--scene") { if (!value(scene)) return false; }
        else if (a == "--seconds") { if (!number(d, 0)) return false; seconds = d; }
        else if (a == "--frame-dt") {
            if (!number(d, 0)) return false;
            if (d <= 0 || d > 1) { error = "--frame-dt must be between 0 and 1 second"; return false; }
            frameDt = static_cast<float>(d);
        }
        else if (a == "--seed") {
            if (!number(d, 0) || d != std::floor(d) || d > 4294967295.0) {
                if (error.empty()) error = "--seed must be a whole number";
                return false;
            }
            seed = static_cast<std::uint32_t>(d);
        }
        else if (a == "--prefs") { if (!value(prefsPath)) return false; }
        else if (a == "--log") { if (!value(logPath)) return false; }
        else if (a == "--script") { if (!value(scriptPath)) return false; }
        else if (a == "--dump") { if (!value(dumpPath)) return false; }
        else if (a == "--telemetry") { if (!value(telemetryPath)) return false; }
        else if (a == "--content") { if (!value(contentDir)) return false; }
        else if (a == "--screenshot") { if (!value(screenshotPath)) return false; }
        else if (a == "--at") { if (!number(d, 0)) return false; screenshotAt = d; }
        else {
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    return true;
}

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
  --screenshot PATH  window: write a PNG at game time --at S, then quit
  --at S             time of the screenshot
  --help             this text
)";
}

}  // namespace sky
