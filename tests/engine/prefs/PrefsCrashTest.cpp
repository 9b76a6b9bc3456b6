#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/prefs/PrefsStore.h"

namespace sky {
namespace {

using test::LogCapture;
using test::TempDir;

std::string keyFor(int round, int i) {
    char key[32];
    std::snprintf(key, sizeof key, "r%02d_key_%d", round, i);
    return key;
}

// The child: writes key_i = i forever and tells the parent about each write
// only after the store has returned from it.
[[noreturn]] void writeUntilKilled(const std::string& path, int round, int fd) {
    PrefsStore store(path);
    if (!store.persistent()) _exit(2);
    for (int i = 0;; ++i) {
        if (!store.SetInt(keyFor(round, i), i)) _exit(3);
        if (write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
}

// Reads every report until the dead child's end of the pipe closes; returns
// how many writes were reported, or -1 if the reports are out of order.
// `count` reports were read already.
int readReports(int fd, int count = 0) {
    int value = 0;
    ssize_t n;
    while ((n = read(fd, &value, sizeof value)) == static_cast<ssize_t>(sizeof value)) {
        if (value != count) return -1;
        ++count;
    }
    return n == 0 ? count : -1;
}

// Every other round the kill waits for the child's first report, so some
// writes land however slow the machine is; the other rounds may kill it
// before it has written anything. Returns the reports read (0 or 1, -1 if
// the child ended or reported out of order).
int awaitFirstReport(int round, int fd) {
    if (round % 2 == 0) return 0;
    int value = -1;
    return read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value) && value == 0 ? 1 : -1;
}

std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string answer = "<cannot open>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        answer = "<cannot check>";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return answer;
}

// A killed game loses at most the write in flight: every set that returned is
// in the file after a SIGKILL at any moment, and the file opens cleanly.
TEST(PrefsCrashTest, KilledWriterLosesAtMostTheWriteInFlight) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    constexpr int kRounds = 40;
    std::mt19937 rng(20261222);
    // Some kills land while the child is still opening the file.
    std::uniform_int_distribution<int> delayUs(0, 30000);
    std::vector<int> reported;
    int total = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writeUntilKilled(path, round, fds[1]);
        }
        close(fds[1]);
        const int early = awaitFirstReport(round, fds[0]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_GE(early, 0) << "the writer ended before its first write";
        const int count = readReports(fds[0], early);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_GE(count, 0) << "garbled reports";
        reported.push_back(count);
        total += count;

        if (count > 0 || std::filesystem::exists(path)) {
            ASSERT_EQ(integrityOf(path), "ok");
        }
        LogCapture log;
        PrefsStore store(path);
        ASSERT_TRUE(store.persistent());
        ASSERT_TRUE(log.errors().empty()) << log.errors()[0];
        for (int i = 0; i < count; ++i) ASSERT_EQ(store.GetInt(keyFor(round, i), -1), i) << keyFor(round, i);
        // Key count may be the one in flight; nothing beyond it was ever written.
        EXPECT_FALSE(store.HasKey(keyFor(round, count + 1)));
        for (int r = 0; r < round; ++r) {
            if (reported[r] > 0) {
                ASSERT_EQ(store.GetInt(keyFor(r, reported[r] - 1), -1), reported[r] - 1);
            }
        }
    }
    // Guards against a test that passes because nothing was ever written.
    EXPECT_GE(total, kRounds / 2);
}

// The child: wins level after level, each win one transaction of the keys a
// won level writes; reports each win after Commit returned.
[[noreturn]] void winUntilKilled(const std::string& path, int fd) {
    PrefsStore store(path);
    if (!store.persistent()) _exit(2);
    for (int win = 1;; ++win) {
        store.Begin();
        store.SetInt("w1", win);
        if (win >= 9) store.SetInt("France", 1);
        store.SetInt("Total_CoinsA", store.GetInt("Total_CoinsA") + 1000);
        store.SetInt("LevelStars1", 1 + win % 3);
        if (!store.Commit()) _exit(3);
        const int report = win - 1;  // reports count from 0
        if (write(fd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(4);
    }
}

// A kill during a transaction leaves the file at the last committed win:
// the level count, the wallet and the stars always agree.
TEST(PrefsCrashTest, KilledTransactionLeavesNoneOrAllOfIt) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> delayUs(2000, 40000);
    int wins = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            winUntilKilled(path, fds[1]);
        }
        close(fds[1]);
        const int early = awaitFirstReport(round, fds[0]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_GE(early, 0) << "the writer ended before its first win";
        const int reported = readReports(fds[0], early);
        close(fds[0]);
        ASSERT_GE(reported, 0);
        PrefsStore store(path);
        const int count = store.GetInt("w1");
        // The win in flight may have committed before its report.
        ASSERT_TRUE(count == reported || count == reported + 1)
            << count << " after " << reported << " reports";
        EXPECT_EQ(store.GetInt("Total_CoinsA"), 1000 * count);
        EXPECT_EQ(store.GetInt("LevelStars1"), count == 0 ? 0 : 1 + count % 3);
        EXPECT_EQ(store.GetInt("France"), count >= 9 ? 1 : 0);
        wins += count;
    }
    EXPECT_GE(wins, 12);
}

}  // namespace
}  // namespace sky
