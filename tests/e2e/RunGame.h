#pragma once
// Runs the real `skyferry` executable, as a player or a CI job would, and
// collects its exit status and output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <utility>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sky::e2e {

struct RunResult {
    int status = -1;
    std::string output;  // standard output and standard error together
};

inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline RunResult runGame(const std::vector<std::string>& args) {
    std::string cmd = shellQuote(SKY_GAME_EXE);
    for (const auto& a : args) cmd += " " + shellQuote(a);
    cmd += " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh folder under the build tree for one test's files.
inline std::filesystem::path scratchDir(const std::string& name) {
    auto dir = std::filesystem::path(SKY_BINARY_DIR) / "e2e-scratch" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Level 1 of country 0 with the Trainer, past the training, through the
// game's own prefs command.
inline void storeLevelOneAfterTraining(const std::string& prefs) {
    for (const auto& [key, value] : {std::pair{"Training", "5"},
                                     {"Selected_LevelB", "1"},
                                     {"Selected_ThemeA", "1"},
                                     {"Selected_FlightC", "1"}}) {
        RunResult r = runGame({"prefs", "set", key, value, "--prefs", prefs});
        EXPECT_EQ(r.status, 0) << r.output;
    }
}

inline std::string fixtureContent() { return std::string(SKY_SOURCE_DIR) + "/tests/e2e/fixtures/content"; }

}  // namespace sky::e2e
