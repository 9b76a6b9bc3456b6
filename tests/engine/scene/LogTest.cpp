// Who sees which log line: the terminal shows start-up notices, warnings and
// errors (everything when verbose), the log file and the sinks every line;
// lines built from values are only built when someone takes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Standard error sent to a file for the life of the fixture.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("sky-log-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Anything still waiting must reach the real terminal before the descriptor is swapped.
        Log::flush();
        std::fflush(stderr);
        savedErr_ = ::dup(STDERR_FILENO);
        std::FILE* f = std::fopen((dir_ / "terminal.txt").c_str(), "w");
        ::dup2(::fileno(f), STDERR_FILENO);
        // Closes only the descriptor fopen made; the duplicate on standard error keeps the file
        // open.
        std::fclose(f);
        Log::setStderr(true);
    }
    // The order matters: pending lines are flushed while standard error still leads to the test's
    // file, and the log file is closed before its folder is removed.
    void TearDown() override {
        Log::flush();
        Log::setFile("");
        Log::setVerbose(false);
        ::dup2(savedErr_, STDERR_FILENO);
        ::close(savedErr_);
        fs::remove_all(dir_);
    }
    // Flushes first, since lines may still be held back when a test asks what was shown.
    std::string terminal() {
        Log::flush();
        return readAll(dir_ / "terminal.txt");
    }
    fs::path dir_;
    int savedErr_ = -1;
};

// One line per level, from least to most severe, with the level's initial in front so a missing
// line is easy to name.
void writeOneOfEach() {
    Log::debug("d: chatty detail");
    Log::info("i: Rudder Value : 0");
    Log::notice("n: prefs: using x.db");
    Log::warning("w: no sound source");
    Log::error("e: cannot open");
}

TEST_F(LogTest, TerminalShowsStartUpLinesWarningsAndErrorsTheFileEverything) {
    ASSERT_TRUE(Log::setFile((dir_ / "game.log").string()));
    writeOneOfEach();
    Log::flush();
    EXPECT_EQ(terminal(), "n: prefs: using x.db\nw: no sound source\ne: cannot open\n");
    EXPECT_EQ(
        readAll(dir_ / "game.log"),
        "d: chatty detail\ni: Rudder Value : 0\nn: prefs: using x.db\nw: no sound source\ne: cannot open\n");
}

TEST_F(LogTest, VerboseTerminalShowsEveryLineInOrder) {
    Log::setVerbose(true);
    writeOneOfEach();
    EXPECT_EQ(
        terminal(),
        "d: chatty detail\ni: Rudder Value : 0\nn: prefs: using x.db\nw: no sound source\ne: cannot open\n");
}

TEST_F(LogTest, WarningsReachTheFileAtOnceAndTheRestByClosingIt) {
    const fs::path file = dir_ / "game.log";
    ASSERT_TRUE(Log::setFile(file.string()));
    Log::info("before");
    Log::warning("the warning");
    // Nothing is held back behind a warning: a process killed now keeps both.
    EXPECT_EQ(readAll(file), "before\nthe warning\n");
    Log::info("after");
    // An empty name closes the file, which must write out the held "after" line without a flush.
    Log::setFile("");
    EXPECT_EQ(readAll(file), "before\nthe warning\nafter\n");
}

TEST_F(LogTest, LinesAreBuiltOnlyWhenSomeoneTakesThem) {
    int built = 0;
    // Counts its own runs, so the test can tell a line that was never built from one built and
    // then dropped.
    auto line = [&](LogText& t) {
        ++built;
        t << "Rudder Value : " << -0.25f << " step " << 3 << ' ' << std::string("ok");
    };
    Log::setStderr(false);
    Log::info(line);
    EXPECT_EQ(built, 0) << "no terminal, file or sink takes an info line";
    Log::setStderr(true);
    Log::info(line);
    EXPECT_EQ(built, 0) << "the quiet terminal does not take it either";

    std::vector<std::string> seen;
    // The text arrives as a view, so it is copied into a string to be kept after the call.
    const int sink = Log::addSink([&](LogLevel, std::string_view t) { seen.emplace_back(t); });
    Log::info(line);
    // The sink refers to the local vector and must be gone before that is.
    Log::removeSink(sink);
    EXPECT_EQ(built, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Rudder Value : -0.25 step 3 ok");
    EXPECT_EQ(terminal(), "");
}

TEST(LogText, NumbersReadBackAndLongLinesAreCutNotOverrun) {
    LogText t;
    // Floats print with just enough digits to read back: 0.1f stays "0.1", 0.8000001f needs all
    // seven decimals.
    t << 0.1f << ' ' << 0.8000001f << ' ' << -1.0f << ' ' << 42L << ' ' << 2.5;
    EXPECT_EQ(t.view(), "0.1 0.8000001 -1 42 2.5");

    LogText big;
    const std::string chunk(100, 'x');
    // Offers 10 × (100 + 6) = 1060 characters, more than the line holds, so the view must end at
    // exactly kCapacity.
    for (int i = 0; i < 10; ++i) big << chunk << 123456;
    EXPECT_EQ(big.view().size(), LogText::kCapacity);
}

}  // namespace
}  // namespace sky
