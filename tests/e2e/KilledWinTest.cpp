// A won level killed with SIGKILL at a random moment: the store holds either
// nothing of the win or all of it (the level count, the coins and the
// stars), never a counted level without its coins. The game runs with a tiny
// frame time so that the second between the level count and the payment
// spans many milliseconds of wall time, and the kills are spread over it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "RunGame.h"

extern char** environ;

namespace sky::e2e {
namespace {

namespace fs = std::filesystem;

const char* kWinScript = R"([
  {"at": 0.5, "do": "click", "target": "Canvas/Btn_Start"},
  {"at": 1.0, "do": "click", "target": "Canvas/Skip_btn"},
  {"at": 2.0, "do": "setField", "target": "LevelManager", "component": "LevelManager", "field": "CollectedRings", "value": 999},
  {"at": 2.0, "do": "call", "target": "LevelManager", "call": "LevelComplete_Call"}
])";

pid_t startGame(const std::vector<std::string>& args) {
    std::vector<std::string> all{SKY_GAME_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

std::map<std::string, std::string> listPrefs(const std::string& prefs) {
    std::map<std::string, std::string> out;
    RunResult r = runGame({"prefs", "list", "--prefs", prefs});
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line))
        if (auto tab = line.find('\t'); tab != std::string::npos)
            out[line.substr(0, tab)] = line.substr(tab + 1);
    return out;
}

void seed(const std::string& prefs) {
    fs::remove(prefs);
    fs::remove(prefs + "-wal");
    fs::remove(prefs + "-shm");
    for (const auto& [key, value] : {std::pair{"Training", "5"},
                                     {"Selected_LevelB", "1"},
                                     {"Selected_ThemeA", "1"},
                                     {"Selected_FlightC", "1"},
                                     {"w1", "1"},
                                     {"Total_CoinsA", "100"}}) {
        RunResult r = runGame({"prefs", "set", key, value, "--prefs", prefs});
        ASSERT_EQ(r.status, 0) << r.output;
    }
}

TEST(KilledWin, AKillLeavesNoneOrAllOfTheWinInTheStore) {
    const fs::path dir = scratchDir("killed-win");
    const std::string prefs = (dir / "prefs.db").string();
    std::ofstream(dir / "win.json") << kWinScript;
    const std::vector<std::string> args = {"--headless",
                                           "--scene",
                                           "GameplayEurope",
                                           "--seconds",
                                           "7",
                                           "--frame-dt",
                                           "0.0001",
                                           "--prefs",
                                           prefs,
                                           "--script",
                                           (dir / "win.json").string()};

    // An unkilled run: what "all of it" is, and how long a run takes here.
    seed(prefs);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t whole = startGame(args);
    ASSERT_GT(whole, 0);
    int status = 0;
    waitpid(whole, &status, 0);
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto won = listPrefs(prefs);
    ASSERT_EQ(won.at("w1"), "2");
    ASSERT_NE(won.at("Total_CoinsA"), "100");
    const std::string wonStars = won.count("LevelStars1") ? won.at("LevelStars1") : "-";
    EXPECT_NE(wonStars, "-") << "a win stores the level's stars";

    std::mt19937 rng(16);
    // Game time 2 s to 7 s holds the win; kills land all over the run.
    std::uniform_real_distribution<double> when(0.2 * wallSeconds, 1.2 * wallSeconds);
    int none = 0, all = 0, half = 0;
    // More rounds for a measurement: SKYFERRY_KILL_ROUNDS=500.
    const char* rounds = std::getenv("SKYFERRY_KILL_ROUNDS");
    const int kRounds = rounds ? std::max(1, std::atoi(rounds)) : 24;
    for (int round = 0; round < kRounds; ++round) {
        seed(prefs);
        const pid_t pid = startGame(args);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::duration<double>(when(rng)));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        const auto now = listPrefs(prefs);
        auto value = [&](const char* key) { return now.count(key) ? now.at(key) : std::string("-"); };
        const bool counted = value("w1") == "2";
        const bool paid = value("Total_CoinsA") == won.at("Total_CoinsA");
        const bool starred = value("LevelStars1") == wonStars;
        if (!counted && value("Total_CoinsA") == "100" && value("LevelStars1") == "-")
            ++none;
        else if (counted && paid && starred)
            ++all;
        else {
            ++half;
            ADD_FAILURE() << "round " << round << " half saved: w1 " << value("w1") << ", coins "
                          << value("Total_CoinsA") << ", stars " << value("LevelStars1");
        }
    }
    std::printf("killed wins: %d rounds, none saved %d, all saved %d, half saved %d\n", kRounds, none, all,
                half);
    EXPECT_EQ(half, 0);
}

}  // namespace
}  // namespace sky::e2e
