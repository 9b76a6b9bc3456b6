#pragma once
// Options of the `skyferry` executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sky {

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool verbose = false;  // every log line to the terminal, not only start-up lines, warnings and errors
    std::string scene;
    std::optional<double> seconds;
    float frameDt = 1.0f / 60.0f;
    std::uint32_t seed = 1;
    std::string prefsPath;
    std::string logPath;
    std::string scriptPath;
    std::string dumpPath;
    std::string telemetryPath;
    std::string contentDir;
    std::string adsJson;  // ad-network settings for this run (AdSettings' format)
    std::string screenshotPath;
    std::optional<double> screenshotAt;
    std::optional<std::int64_t> nowTicks;  // --now, as UTC ticks (engine/time/WallClock.h)
    bool prefsCommand = false;
    std::vector<std::string> prefsArgs;

    // False with a one-line `error` on an unknown option or a bad value.
    bool parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();

private:
    bool parseArgs(const std::vector<std::string>& args, std::string& error);
};

}  // namespace sky
