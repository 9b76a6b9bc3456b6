/*
 * Checks the store that keeps typed values by key in a SQLite file: defaults, types, deletion,
 * listing, transactions, skipped writes, and the fallback to memory when the file cannot be used.
 * Many checks come from outside the store under test, through raw SQL or a second store on the
 * same path. Where a store sits in its own block, it closes there, so that the next one has to
 * read from the file. Log captures begin before the calls whose messages are counted.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "LogCapture.h"
#include "TempDir.h"

namespace sky {
namespace {

using test::LogCapture;
using test::TempDir;

// Runs SQL straight on the file, the way another tool would.
void rawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    // SQLite allocated the message, so SQLite must free it. Freeing null, the case when there was
    // no error, does nothing.
    sqlite3_free(message);
    sqlite3_close(db);
}

std::string rawQuery(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // This answer stands when opening, preparing or stepping fails, so a comparison in the test
    // shows the failure.
    std::string answer = "<failed>";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The text belongs to the statement and is gone after this call; answer already holds its
        // own copy.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return answer;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("prefs.db");
};

TEST_F(PrefsStoreTest, MissingKeysGiveTheDefaultWithoutComplaint) {
    LogCapture log;
    PrefsStore store(path);
    ASSERT_TRUE(store.persistent());
    // An empty key and a view with no data pointer at all must behave like any other key that was
    // never set.
    for (std::string_view key :
         {std::string_view("Total_CoinsA"), std::string_view(""), std::string_view()}) {
        SCOPED_TRACE(std::string(key));
        EXPECT_EQ(store.GetInt(key), 0);
        EXPECT_EQ(store.GetInt(key, 7), 7);
        // Even the lowest int comes back as given, so no int value is set apart to mean "missing".
        EXPECT_EQ(store.GetInt(key, INT_MIN), INT_MIN);
        EXPECT_EQ(store.GetString(key), "");
        EXPECT_EQ(store.GetString(key, "true"), "true");
        EXPECT_EQ(store.GetFloat(key), 0.0f);
        EXPECT_EQ(store.GetFloat(key, -2.5f), -2.5f);
        EXPECT_FALSE(store.HasKey(key));
        EXPECT_EQ(store.KindOf(key), PrefKind::None);
        EXPECT_EQ(store.TextOf(key), std::nullopt);
    }
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(log.warnings().empty());
}

// A key holds one value of one type: the last set wins, and reading it as any
// other type gives that read's default (no conversion between types).
TEST_F(PrefsStoreTest, SettingAnotherTypeReplacesTheValue) {
    // first and second run in that order on one key. The as... fields are what each typed read
    // must give afterwards; -1, "dflt" and -1.0f are the defaults passed in, so they mean the read
    // found no value of its type.
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> first, second;
        PrefKind kind;
        int asInt;
        std::string asString;
        float asFloat;
    };
    const std::vector<Case> cases = {
        {"int then string", [](PrefsStore& s) { s.SetInt("k", 5); },
         [](PrefsStore& s) { s.SetString("k", "five"); }, PrefKind::String, -1, "five", -1.0f},
        {"string then int", [](PrefsStore& s) { s.SetString("k", "12"); },
         [](PrefsStore& s) { s.SetInt("k", 12); }, PrefKind::Int, 12, "dflt", -1.0f},
        {"int then float", [](PrefsStore& s) { s.SetInt("k", 3); },
         [](PrefsStore& s) { s.SetFloat("k", 0.25f); }, PrefKind::Float, -1, "dflt", 0.25f},
        {"float then string", [](PrefsStore& s) { s.SetFloat("k", 1.5f); },
         [](PrefsStore& s) { s.SetString("k", "1.5"); }, PrefKind::String, -1, "1.5", -1.0f},
        {"string then float", [](PrefsStore& s) { s.SetString("k", "x"); },
         [](PrefsStore& s) { s.SetFloat("k", 2.0f); }, PrefKind::Float, -1, "dflt", 2.0f},
        {"int then int", [](PrefsStore& s) { s.SetInt("k", 1); }, [](PrefsStore& s) { s.SetInt("k", 2); },
         PrefKind::Int, 2, "dflt", -1.0f},
        // A number stored as text stays text: no parsing on read.
        {"numeric string only", [](PrefsStore& s) { s.SetString("k", "7"); }, [](PrefsStore&) {},
         PrefKind::String, -1, "7", -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a file of its own, named after it, so List can show that one row is left
        // and not one per type.
        PrefsStore store(dir.file(std::string(c.name) + ".db"));
        c.first(store);
        c.second(store);
        EXPECT_EQ(store.KindOf("k"), c.kind);
        EXPECT_EQ(store.GetInt("k", -1), c.asInt);
        EXPECT_EQ(store.GetString("k", "dflt"), c.asString);
        EXPECT_EQ(store.GetFloat("k", -1.0f), c.asFloat);
        EXPECT_TRUE(store.HasKey("k"));
        EXPECT_EQ(store.List().size(), 1u);
    }
}

TEST_F(PrefsStoreTest, ValuesSurviveReopeningExactly) {
    // The explicit length keeps the zero byte and the b after it; without it the string would end
    // at "a".
    const std::string nul("a\0b", 3);
    // The quote would end a string literal in SQL pasted together from text. The value, also used
    // as a key below, comes back whole only if it is never read as SQL.
    const std::string injection = "x'); DROP TABLE prefs; --";
    const std::string big(100000, 'z');
    const std::vector<std::pair<std::string, int>> ints = {{"min", INT_MIN}, {"max", INT_MAX}, {"zero", 0},
                                                           {injection, 9},   {"", 4},          {nul, 6}};
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""}, {"flag", "true"},     {"unicode", "Zürich ✈ 東京"},
        {"nul", nul},  {"quote", injection}, {"big", big}};
    // SQLite's 8-byte reals hold every float exactly, so even the smallest denormal and an
    // infinity can be compared for equality.
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},
        {"fmax", FLT_MAX},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"inf", -INFINITY}};
    {
        PrefsStore store(path);
        for (const auto& [k, v] : ints) EXPECT_TRUE(store.SetInt(k, v));
        for (const auto& [k, v] : strings) EXPECT_TRUE(store.SetString(k, v));
        for (const auto& [k, v] : floats) EXPECT_TRUE(store.SetFloat(k, v));
    }
    // Write-ahead mode is recorded in the file itself, so a separate connection sees it after the
    // store has closed.
    EXPECT_EQ(rawQuery(path, "PRAGMA journal_mode"), "wal");
    LogCapture log;
    PrefsStore store(path);
    // The defaults 1, "?" and 1.0f are not among the stored values, so a lost row cannot look like
    // a kept one.
    for (const auto& [k, v] : ints) EXPECT_EQ(store.GetInt(k, 1), v) << k;
    for (const auto& [k, v] : strings) EXPECT_EQ(store.GetString(k, "?"), v) << k;
    for (const auto& [k, v] : floats) EXPECT_EQ(store.GetFloat(k, 1.0f), v) << k;
    // No key appears in two of the lists, so the rows add up: 6 + 6 + 4 = 16.
    EXPECT_EQ(store.List().size(), ints.size() + strings.size() + floats.size());
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PrefsStoreTest, DeleteRemovesKeysForGood) {
    {
        PrefsStore store(path);
        store.SetInt("a", 1);
        store.SetString("b", "two");
        store.SetFloat("c", 3.0f);
        EXPECT_TRUE(store.DeleteKey("a"));
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", -1), -1);
        EXPECT_TRUE(store.HasKey("b"));
        // Success means the key is absent afterwards, not that there was something to remove.
        EXPECT_TRUE(store.DeleteKey("never-set"));
    }
    {
        PrefsStore store(path);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetString("b"), "two");
        EXPECT_TRUE(store.DeleteAll());
        EXPECT_TRUE(store.List().empty());
    }
    // A third opening shows that DeleteAll reached the file and did not just empty the store that
    // called it.
    PrefsStore store(path);
    EXPECT_TRUE(store.List().empty());
    EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(PrefsStoreTest, ListGivesSortedKeysWithValuesAsText) {
    PrefsStore store(path);
    store.SetString("b", "true");
    store.SetInt("a", -3);
    store.SetFloat("c", 0.1f);
    store.SetFloat("d", 2.0f);
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // The keys were set out of order. Floats print in short form: 0.1f widened to a double is
    // 0.10000000149..., yet the text is 0.1, and 2.0f gives 2 without a fraction.
    EXPECT_EQ(store.List(), (Entries{{"a", "-3"}, {"b", "true"}, {"c", "0.1"}, {"d", "2"}}));
    EXPECT_EQ(store.TextOf("c"), "0.1");
}

// Two connections on one file (the game and the prefs command): neither may
// answer from a stale copy.
TEST_F(PrefsStoreTest, EveryReadSeesTheFileAsItIsNow) {
    PrefsStore game(path);
    PrefsStore tool(path);
    game.SetInt("Total_CoinsA", 10);
    EXPECT_EQ(tool.GetInt("Total_CoinsA"), 10);
    tool.SetString("Total_CoinsA", "reset");
    // The tool changed the type as well as the value, so the game's integer read now falls back to
    // its default.
    EXPECT_EQ(game.GetInt("Total_CoinsA", -1), -1);
    EXPECT_EQ(game.GetString("Total_CoinsA"), "reset");
    tool.DeleteAll();
    EXPECT_FALSE(game.HasKey("Total_CoinsA"));
}

TEST_F(PrefsStoreTest, NotANumberIsRefusedAndTheOldValueKept) {
    LogCapture log;
    PrefsStore store(path);
    store.SetFloat("speed", 4.0f);
    // SQLite turns a bound NaN into NULL, so it could not be read back as a number. The set
    // reports false and leaves the row alone.
    EXPECT_FALSE(store.SetFloat("speed", NAN));
    EXPECT_EQ(store.GetFloat("speed"), 4.0f);
    EXPECT_EQ(log.warnings().size(), 1u);
}

// Rows another tool wrote that this game never would: read as absent, with a
// warning, and a set repairs them.
TEST_F(PrefsStoreTest, UnreadableRowsReadAsDefaults) {
    { PrefsStore store(path); }
    // The columns are key, kind, integer, real and text; kind 1 is an integer, 2 a float, 3 a
    // string. 1099511627776 is 2^40, too big for an int, and 1e300 is too big for a float. In the
    // other rows the column that the kind points to is NULL.
    rawExec(path,
            "INSERT INTO prefs VALUES('huge', 1, 1099511627776, NULL, NULL);"
            "INSERT INTO prefs VALUES('no_int', 1, NULL, NULL, 'x');"
            "INSERT INTO prefs VALUES('no_text', 3, 5, NULL, NULL);"
            "INSERT INTO prefs VALUES('too_far', 2, NULL, 1e300, NULL);"
            "INSERT INTO prefs VALUES('no_real', 2, NULL, NULL, NULL);");
    LogCapture log;
    PrefsStore store(path);
    for (const char* key : {"huge", "no_int", "no_text", "too_far", "no_real"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.GetInt(key, 8), 8);
        EXPECT_EQ(store.GetString(key, "d"), "d");
        EXPECT_EQ(store.GetFloat(key, 0.5f), 0.5f);
        // HasKey agrees with the getters: a row that cannot be read counts as no key, although it
        // is in the table.
        EXPECT_FALSE(store.HasKey(key));
    }
    EXPECT_TRUE(store.List().empty());
    EXPECT_FALSE(log.warnings().empty());
    // Bad rows are worth a warning only; errors are kept for failures of the file or of a call.
    EXPECT_TRUE(log.errors().empty());
    // A set replaces the whole row, so the key works again without being deleted first.
    store.SetInt("huge", 3);
    EXPECT_EQ(store.GetInt("huge"), 3);
}

// Re-saving what the file already holds commits nothing (no syncs); any
// difference in the row is written (a zero's sign is none: SQLite keeps none).
TEST_F(PrefsStoreTest, OnlyASetThatChangesTheRowIsWritten) {
    // The starting row comes from stored or from first, then again runs. written says whether that
    // second set has to commit.
    struct Case {
        const char* name;
        const char* stored;  // row put in by another tool, or nullptr
        std::function<void(PrefsStore&)> first, again;
        bool written;
        std::string readBack;  // TextOf after the second set
    };
    const Case cases[] = {
        {"same int", nullptr, [](PrefsStore& s) { s.SetInt("k", 5); },
         [](PrefsStore& s) { s.SetInt("k", 5); }, false, "5"},
        {"other int", nullptr, [](PrefsStore& s) { s.SetInt("k", 5); },
         [](PrefsStore& s) { s.SetInt("k", 6); }, true, "6"},
        {"int then equal float", nullptr, [](PrefsStore& s) { s.SetInt("k", 5); },
         [](PrefsStore& s) { s.SetFloat("k", 5.0f); }, true, "5"},
        {"same float", nullptr, [](PrefsStore& s) { s.SetFloat("k", 0.1f); },
         [](PrefsStore& s) { s.SetFloat("k", 0.1f); }, false, "0.1"},
        {"minus zero over zero", nullptr, [](PrefsStore& s) { s.SetFloat("k", 0.0f); },
         [](PrefsStore& s) { s.SetFloat("k", -0.0f); }, false, "0"},
        {"same text", nullptr, [](PrefsStore& s) { s.SetString("k", "abc"); },
         [](PrefsStore& s) { s.SetString("k", "abc"); }, false, "abc"},
        {"longer text", nullptr, [](PrefsStore& s) { s.SetString("k", "abc"); },
         [](PrefsStore& s) { s.SetString("k", std::string("abc\0", 4)); }, true, std::string("abc\0", 4)},
        {"empty text over int", nullptr, [](PrefsStore& s) { s.SetInt("k", 0); },
         [](PrefsStore& s) { s.SetString("k", ""); }, true, ""},
        {"stray column", "INSERT INTO prefs VALUES('k', 1, 5, 2.5, NULL)", nullptr,
         [](PrefsStore& s) { s.SetInt("k", 5); }, true, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new file. The previous turn's connections are closed by now, so
        // no log of theirs is left to be replayed.
        std::remove(path.c_str());
        { PrefsStore made(path); }
        // The store opened and closed just above has created the table that this row goes into.
        if (c.stored) rawExec(path, c.stored);
        PrefsStore store(path);
        if (c.first) c.first(store);
        // data_version, read on another connection, moves with each commit made elsewhere.
        sqlite3* watcher = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &watcher), SQLITE_OK);
        // Both readings come from the one watcher connection, as data_version values can be
        // compared only within a connection.
        auto version = [&] {
            sqlite3_stmt* st = nullptr;
            sqlite3_int64 v = -1;
            if (sqlite3_prepare_v2(watcher, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                v = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
            return v;
        };
        // Read after the first set, so that only a commit by the second one can move the number.
        const sqlite3_int64 before = version();
        c.again(store);
        EXPECT_EQ(version() != before, c.written);
        sqlite3_close(watcher);
        EXPECT_EQ(store.TextOf("k"), c.readBack);
        // The stray row already held the right integer, 5, but also 2.5 in the real column. The
        // set must notice the difference and clear it.
        if (c.stored) {
            EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM prefs WHERE real_value IS NULL"), "1");
        }
    }
}

TEST_F(PrefsStoreTest, AFailingWriteIsLoggedNotFatal) {
    PrefsStore store(path);
    store.SetInt("kept", 1);
    // Another connection drops the table under the open store, so its next statements fail while
    // the file itself stays a valid database.
    rawExec(path, "DROP TABLE prefs");
    LogCapture log;
    EXPECT_FALSE(store.SetInt("lost", 2));
    // A read that fails gives the caller's default, just as a missing key does.
    EXPECT_EQ(store.GetInt("kept", -1), -1);
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_TRUE(store.List().empty());
    ASSERT_FALSE(log.errors().empty());
    // The set was the first call to fail after the capture began, so its message is the first one,
    // and it names the key.
    EXPECT_NE(log.errors()[0].find("could not save lost"), std::string::npos) << log.errors()[0];
}

TEST_F(PrefsStoreTest, CreatesMissingFolders) {
    const std::string nested = dir.file("a/b/prefs.db");
    {
        PrefsStore store(nested);
        EXPECT_TRUE(store.persistent());
        store.SetInt("x", 1);
    }
    // A new store reads the value back, so the file really was made two folders down and the value
    // did not just live in memory.
    EXPECT_EQ(PrefsStore(nested).GetInt("x"), 1);
}

// A path that cannot hold a database (here a folder) is not damage: nothing
// is moved, and the session runs from memory.
TEST_F(PrefsStoreTest, UnopenablePathFallsBackToMemory) {
    LogCapture log;
    PrefsStore store(dir.path());
    EXPECT_FALSE(store.persistent());
    // Sets succeed in memory, so callers need no special handling for a session that will not be
    // saved.
    EXPECT_TRUE(store.SetInt("x", 1));
    EXPECT_EQ(store.GetInt("x"), 1);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(dir.path()), std::string::npos);
    // The folder is still there under its own name, so it was not moved aside as a damaged file
    // would be.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

TEST_F(PrefsStoreTest, ATransactionReachesTheFileWholeAtItsOutermostCommit) {
    PrefsStore game(path);
    PrefsStore tool(path);
    game.SetInt("w1", 4);
    // Begin and Commit nest by depth: 1 here, 2 at the inner Begin, back to 1 at the first Commit,
    // and 0 at the second, which is the one that writes the file.
    game.Begin();
    game.SetInt("w1", 5);
    game.SetInt("Total_CoinsA", 1000);
    game.Begin();  // a caller that groups its own writes inside
    game.SetInt("LevelStars5", 3);
    EXPECT_TRUE(game.Commit());
    EXPECT_EQ(game.GetInt("w1"), 5);  // the game reads what it set
    EXPECT_EQ(game.GetInt("LevelStars5"), 3);
    // In write-ahead mode a reader is not blocked by the open transaction; it goes on seeing the
    // last committed state, w1 = 4.
    EXPECT_EQ(tool.GetInt("w1"), 4);  // the file has none of it yet
    EXPECT_FALSE(tool.HasKey("Total_CoinsA"));
    EXPECT_FALSE(tool.HasKey("LevelStars5"));
    EXPECT_TRUE(game.Commit());
    EXPECT_EQ(tool.GetInt("w1"), 5);
    EXPECT_EQ(tool.GetInt("Total_CoinsA"), 1000);
    EXPECT_EQ(tool.GetInt("LevelStars5"), 3);
    LogCapture log;
    // No transaction is open any more, so Commit returns false and logs one error.
    EXPECT_FALSE(game.Commit());  // one too many is a mistake, said once
    EXPECT_EQ(log.errors().size(), 1u);
}

// As an ordinary user (root may write anything): the file opens read-only.
void becomeNobody() {
    // The group has to change first: once the user id is no longer root's, the process may not
    // change its groups. Exit status 90 cannot be mistaken for a mix of the test's failure bits,
    // which add up to 31 at most.
    if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
        _exit(90);
}

TEST_F(PrefsStoreTest, AReadOnlyFileKeepsTheSessionInMemoryAndSaysSoOnce) {
    {
        PrefsStore store(path);
        store.SetInt("Total_CoinsA", 500);
    }
    // The file becomes read-only for everyone while its folder is opened to all, so the
    // unprivileged user can reach the file but not write to it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    // The body runs in a child process, so giving up root there does not affect the tests that
    // follow. Each check that fails sets its own bit in the exit status: 10, for example, would be
    // 2 + 8, the lost saved value and the wrong values after the sets. One error is allowed for
    // the whole session, however many sets it makes.
    EXPECT_EXIT(
        {
            becomeNobody();
            LogCapture log;
            PrefsStore store(path);
            int failed = 0;
            if (!store.savingLost() || store.persistent()) failed |= 1;
            if (store.GetInt("Total_CoinsA") != 500) failed |= 2;  // the saved progress is still there
            store.Begin();
            if (!store.SetInt("Total_CoinsA", 900) || !store.SetInt("w1", 3)) failed |= 4;
            store.Commit();
            store.SetInt("LevelStars1", 2);
            if (store.GetInt("Total_CoinsA") != 900 || store.GetInt("w1") != 3 ||
                store.GetInt("LevelStars1") != 2)
                failed |= 8;
            if (log.errors().size() != 1 || log.errors()[0].find("kept in memory") == std::string::npos)
                failed |= 16;
            _exit(failed);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    // The 900 lived only in the child's memory, so the file still holds the 500 saved before.
    EXPECT_EQ(PrefsStore(path).GetInt("Total_CoinsA"), 500);
}

TEST(PrefsStoreDefaultPath, FollowsTheDataFolderConvention) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        // Copied into a string, because the pointer from getenv may no longer be valid once setenv
        // changes the variable. An unset variable is kept apart from an empty one, so that each
        // can be put back as it was.
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // Only an absolute XDG_DATA_HOME is used. Unset, empty or relative, it gives way to
    // .local/share under HOME.
    const std::vector<Case> cases = {
        {"/data", "/home/p", "/data/skyferry/prefs.db"},
        {nullptr, "/home/p", "/home/p/.local/share/skyferry/prefs.db"},
        {"", "/home/p", "/home/p/.local/share/skyferry/prefs.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/skyferry/prefs.db"},
    };
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        // EXPECT and not ASSERT, so a wrong path does not leave the test before the loop below has
        // restored the environment.
        EXPECT_EQ(PrefsStore::defaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    for (const Saved& s : saved) {
        if (s.value)
            setenv(s.name, s.value->c_str(), 1);
        else
            unsetenv(s.name);
    }
}

}  // namespace
}  // namespace sky
