/*
 * Gives the store files it cannot use and checks that each is moved aside unchanged, that the
 * error log names it, and that a fresh, persistent store takes its place. The bytes are written to
 * prefs.db before a store is constructed, because the constructor is what detects the damage and
 * moves the file. Several kinds of damage start from a real SQLite file built under another name.
 * movedAside then finds the copies by their name prefix.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/prefs/PrefsStore.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::TempDir;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // when this returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes(size_t n, unsigned seed) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// A real preference file spanning many pages, as bytes.
std::string realDatabase(const TempDir& dir) {
    const std::string source = dir.file("source.db");
    {
        // The inner block closes the store before the file is read. Until the last connection
        // closes, rows may still sit in the write-ahead log and be absent from source.db itself.
        PrefsStore store(source);
        // 300 values of 200 bytes make at least 60000 bytes, about 15 pages of 4096, which leaves
        // plenty of file to cut or overwrite.
        for (int i = 0; i < 300; ++i)
            store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    std::string bytes = readFile(source);
    fs::remove(source);
    return bytes;
}

std::string databaseWith(const TempDir& dir, const char* sql) {
    const std::string source = dir.file("other.db");
    sqlite3* db = nullptr;
    sqlite3_open(source.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = readFile(source);
    fs::remove(source);
    return bytes;
}

// Names of the files moved aside, side files not counted.
std::vector<std::string> movedAside(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            names.push_back(name);
    }
    return names;
}

struct Damage {
    const char* name;
    // Called with the running case's own temp folder, because some kinds build a database there
    // first.
    std::function<std::string(const TempDir&)> bytes;
};

const std::vector<Damage>& damages() {
    // Built once, on the first call. The kinds run from files that are not SQLite at all, through
    // one cut inside SQLite's 100-byte header, to sound databases whose tables are not the
    // store's.
    static const std::vector<Damage> all = {
        {"random bytes", [](const TempDir&) { return randomBytes(8192, 7); }},
        {"text file", [](const TempDir&) { return std::string("Total_CoinsA=500\nSounds=true\n"); }},
        {"truncated at a page",
         [](const TempDir& d) {
             std::string b = realDatabase(d);
             return b.substr(0, b.size() / 2);
         }},
        {"truncated mid-page",
         [](const TempDir& d) {
             std::string b = realDatabase(d);
             return b.substr(0, b.size() / 2 + 1000);
         }},
        {"header cut short", [](const TempDir& d) { return realDatabase(d).substr(0, 60); }},
        {"page overwritten",
         [](const TempDir& d) {
             std::string b = realDatabase(d);
             // Replaces bytes 8192 to 12287 and leaves the header and the file size alone, so the
             // start of the file still looks like a good database.
             b.replace(4096 * 2, 4096, randomBytes(4096, 11));
             return b;
         }},
        {"another program's database",
         [](const TempDir& d) { return databaseWith(d, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
        {"prefs table of another layout",
         [](const TempDir& d) {
             // The table name is right and only the columns differ, so looking for a table called
             // prefs would not be enough to reject it.
             return databaseWith(d, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT)");
         }},
    };
    return all;
}

TEST(PrefsDamageTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // regex_match must cover the whole name, so a single damaged file gets the plain time stamp
    // with nothing after it.
    const std::regex stamped(R"(prefs\.db\.corrupt-\d{8}T\d{6}Z)");
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        const std::string path = dir.file("prefs.db");
        const std::string original = damage.bytes(dir);
        writeFile(path, original);
        {
            LogCapture log;
            PrefsStore store(path);
            EXPECT_TRUE(store.persistent());
            EXPECT_TRUE(store.List().empty());
            EXPECT_EQ(store.GetInt("Total_CoinsA"), 0);

            std::vector<std::string> moved = movedAside(dir);
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_TRUE(std::regex_match(moved[0], stamped)) << moved[0];
            // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary
            // data.
            EXPECT_TRUE(readFile(dir.file(moved[0])) == original)
                << "the moved file differs from the damaged one";
            ASSERT_EQ(log.errors().size(), 1u);
            const std::string line = log.errors()[0];
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            // The space after the path matters: the moved file's name begins with the same path,
            // followed by .corrupt-, and would otherwise match as well.
            EXPECT_NE(line.find(path + " "), std::string::npos) << line;
            EXPECT_NE(line.find("moved it to " + dir.file(moved[0])), std::string::npos) << line;
            EXPECT_TRUE(store.SetInt("Total_CoinsA", 5));
        }
        // The second opening must find a healthy file: the value is there, nothing is logged and
        // no second copy appears.
        LogCapture log;
        PrefsStore reopened(path);
        EXPECT_EQ(reopened.GetInt("Total_CoinsA"), 5);
        EXPECT_TRUE(log.errors().empty());
        EXPECT_EQ(movedAside(dir).size(), 1u);
    }
}

// Left in place, the log of the damaged database would be replayed into the
// new one. (The shared-memory index is rebuilt by every first opener, so only
// its presence is checked.)
TEST(PrefsDamageTest, SideFilesGoWithTheDamagedFile) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    const std::string wal = randomBytes(5000, 3);
    writeFile(path, randomBytes(4096, 2));
    writeFile(path + "-wal", wal);
    writeFile(path + "-shm", randomBytes(32768, 4));
    PrefsStore store(path);
    ASSERT_TRUE(store.persistent());
    std::vector<std::string> moved = movedAside(dir);
    ASSERT_EQ(moved.size(), 1u);
    // The log keeps its suffix after the new stamped name, so the moved database and its log still
    // belong together.
    EXPECT_TRUE(readFile(dir.file(moved[0]) + "-wal") == wal);
    EXPECT_TRUE(std::filesystem::exists(dir.file(moved[0]) + "-shm"));
    // readFile gives an empty string for a file that does not exist, so this holds whether or not
    // the new store has made a log of its own.
    EXPECT_TRUE(readFile(path + "-wal") != wal);
    EXPECT_TRUE(store.SetString("Sounds", "true"));
}

// A second damage within the same second must not overwrite the first one's copy.
TEST(PrefsDamageTest, EveryDamagedCopyIsKept) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    const std::vector<std::string> contents = {"first damage", "second damage", "third damage"};
    for (const std::string& bytes : contents) {
        writeFile(path, bytes);
        // Closed at the end of each turn, before the next turn overwrites the healthy database it
        // made with new damage.
        PrefsStore store(path);
        EXPECT_TRUE(store.persistent());
    }
    std::vector<std::string> kept;
    for (const std::string& name : movedAside(dir)) kept.push_back(readFile(dir.file(name)));
    // A directory is listed in no particular order, so the contents are sorted before the
    // comparison.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first damage", "second damage", "third damage"}));
}

}  // namespace
}  // namespace sky
