/*
 * Stores typed key-value preferences in one SQLite table, falling back to a database in memory
 * when the file cannot be used. The constructor opens and checks the file, moves a damaged one
 * aside and tries once more, and prepares the statements that later calls share. Sets go through
 * put, which skips, writes or hands over to moveToMemory; gets go through readValue and decode,
 * and an unreadable value leaves the caller's default. The connection, the statements and the
 * transaction state are shared, so calls after construction take mutex_ before touching them.
 */
#include "engine/prefs/PrefsStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/log/Log.h"

namespace sky {
namespace fs = std::filesystem;

// One decoded row. Only the field that kind selects has a meaning; None means there is no usable
// value.
struct PrefsStore::Value {
    PrefKind kind = PrefKind::None;
    int i = 0;
    float f = 0.0f;
    std::string_view text;  // points into the statement's row until it is reset
};

namespace {

constexpr const char* kMemory = ":memory:";
// Long enough to ride out another process (the prefs command) writing at the same time.
constexpr int kBusyTimeoutMs = 1000;

// A row fills the one value column that its kind selects and leaves the other two NULL. The
// columns must agree with kColumns, or checkSchema would reject a file made here the next time it
// is opened.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL CHECK(kind IN (1, 2, 3)), "
    "int_value INTEGER, real_value REAL, text_value TEXT) STRICT";

struct Column {
    const char* name;
    const char* type;
    int pk;
};
constexpr std::array<Column, 5> kColumns = {{{"key", "TEXT", 1},
                                             {"kind", "INTEGER", 0},
                                             {"int_value", "INTEGER", 0},
                                             {"real_value", "REAL", 0},
                                             {"text_value", "TEXT", 0}}};

// Indexed by PrefsStore::Statement.
constexpr const char* kStatementSql[] = {
    "SELECT kind, int_value, real_value, text_value FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs(key, kind, int_value, real_value, text_value) VALUES(?1, ?2, ?3, ?4, ?5)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "SELECT key, kind, int_value, real_value, text_value FROM prefs ORDER BY key",
};

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff = 11, SQLITE_CORRUPT. A true answer makes the constructor move the file aside, so a held
// lock or an I/O failure must not count as damage.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The file will not take writes now and probably not later in the session
// (as opposed to another process holding the lock for a moment).
bool isWriteRefused(int rc) {
    // SQLITE_BUSY falls to the default: that one call fails, but the store stays on the file and
    // later sets can still succeed.
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return true;
        default:
            return false;
    }
}

// Resets a cached statement however the caller returns, so no read
// transaction stays open between calls and no binding points at a dead key.
class StatementUse {
public:
    // Create it before the first bind and keep it while column text is read, since the reset ends
    // the row and any view into it. The statement must still exist at destruction, so closeFile
    // must not run in between.
    explicit StatementUse(sqlite3_stmt* st) : st_(st) {}
    ~StatementUse() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* st_;
};

// SQLITE_STATIC makes SQLite keep the pointer without copying, so text must outlive the
// statement's use. The index counts from 1.
int bindText(sqlite3_stmt* st, int index, std::string_view text) {
    // An empty view may carry no pointer, which SQLite would bind as NULL.
    const char* p = text.data() ? text.data() : "";
    return sqlite3_bind_text64(st, index, p, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The stamp has only digits and letters, so it fits in a file name: sixteen characters and a
// terminator, well inside buf.
std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Runs a query whose first row's first column is the answer (the pragmas).
// On failure out holds SQLite's message.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        // Only the first row is taken. The integrity check gives a row per problem, so just the
        // first problem reaches the log.
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    // Read before the finalize, while this error is still the connection's latest.
    if (rc != SQLITE_OK) out = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc;
}

// SQLite's reports (the integrity check's above all) can span lines; the log takes one.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// HOME wins when set and not empty, then the system's user database. An empty result means neither
// knew, and defaultPath then uses the current folder.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return home;
    passwd pw{};
    passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

// Tries the file, then a new file if a damaged one could be moved away, then memory. Afterwards
// persistent_ tells whether sets go to the file, and savingLost_ whether a file was wanted but
// cannot be used.
PrefsStore::PrefsStore(const std::string& path) : path_(path.empty() ? defaultPath() : path) {
    if (path_ == kMemory) {
        openInMemory();
        return;
    }
    std::string why;
    bool damaged = false;
    if (openFile(why, damaged)) {
        persistent_ = true;
        // SQLite may open a write-protected file read-only even when asked for read-write, so a
        // successful open does not prove that sets will work. moveToMemory copies the stored
        // values, so the session still starts from them.
        if (sqlite3_db_readonly(db_, "main") == 1) {
            std::lock_guard lock(mutex_);
            moveToMemory("the file is read-only");
        }
        return;
    }
    savingLost_ = true;
    // A failed openFile can leave a connection and some statements behind. They must go before the
    // rename, or the old file would still be open under its new name.
    closeFile();
    why = oneLine(why);
    if (damaged) {
        std::string target;
        std::string moveError;
        if (!moveAside(target, moveError)) {
            Log::error("prefs: " + path_ + " is damaged (" + why + ") and could not be moved aside (" +
                       moveError + "); preferences of this session will not be saved");
            openInMemory();
            return;
        }
        Log::error("prefs: " + path_ + " is damaged (" + why + "); moved it to " + target +
                   " and starting with empty preferences");
        // The path is free now, so SQLite creates a new file. Damage reported by this second
        // attempt is not handled again, so the constructor cannot loop.
        if (openFile(why, damaged)) {
            persistent_ = true;
            savingLost_ = false;
            return;
        }
        closeFile();
        why = oneLine(why);
    }
    Log::error("prefs: cannot open " + path_ + " (" + why +
               "); preferences of this session will not be saved");
    openInMemory();
}

PrefsStore::~PrefsStore() {
    std::lock_guard lock(mutex_);
    closeFile();
}

// XDG_DATA_HOME=/data gives /data/skyferry/prefs.db. Without it, HOME=/home/u gives
// /home/u/.local/share/skyferry/prefs.db, and with no home folder at all the result is
// ./skyferry/prefs.db.
std::string PrefsStore::defaultPath() {
    fs::path base;
    // Relative values of XDG_DATA_HOME are to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::string home = homeFolder();
        base = home.empty() ? fs::path(".") : fs::path(home) / ".local" / "share";
    }
    return (base / "skyferry" / "prefs.db").string();
}

// Goes from reading to writing: connect, check integrity and layout, and only then change the
// journal mode and create the table. On false, why holds the reason, damaged tells whether the
// content itself is at fault, and the caller has to run closeFile.
bool PrefsStore::openFile(std::string& why, bool& damaged) {
    damaged = false;
    std::error_code ec;
    fs::path folder = fs::path(path_).parent_path();
    // A bare file name has an empty parent path, so there is no folder to create.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            why = "cannot create folder " + folder.string() + ": " + ec.message();
            return false;
        }
    }
    // NOMUTEX leaves the connection without a lock of its own; mutex_ is what keeps two threads
    // from using it at once.
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it carries the
        // fuller message. A null db_ means that not even this could be allocated.
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        damaged = isDamage(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file is known to be ours nothing may be written to it or its
    // side files: closing would otherwise checkpoint a log into it and delete
    // the log, which is evidence (and maybe progress) we want to keep.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The first read also replays a write-ahead log left by a killed process.
    std::string answer;
    rc = queryText(db_, "PRAGMA integrity_check", answer);
    if (rc != SQLITE_OK) {
        why = answer;
        damaged = isDamage(rc);
        return false;
    }
    if (answer != "ok") {
        why = "integrity check: " + answer;
        damaged = true;
        return false;
    }
    bool fresh = false;
    if (!checkSchema(fresh, why, damaged)) return false;
    // The file has passed both checks, so closing may fold the log into it again.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    rc = queryText(db_, "PRAGMA journal_mode=WAL", answer);
    if (rc != SQLITE_OK) {
        why = answer;
        damaged = isDamage(rc);
        return false;
    }
    if (answer != "wal") {
        // Still durable with a rollback journal, only slower.
        Log::warning("prefs: " + path_ + " cannot use a write-ahead log (journal mode " + answer + ")");
    }
    // FULL: a commit has reached the disk when the set returns.
    rc = queryText(db_, "PRAGMA synchronous=FULL", answer);
    if (rc != SQLITE_OK) {
        why = answer;
        damaged = isDamage(rc);
        return false;
    }
    if (fresh) {
        char* message = nullptr;
        rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            why = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            damaged = isDamage(rc);
            return false;
        }
    }
    return prepareStatements(why, damaged);
}

// Returns true for a table that matches kColumns in order, and also for an empty database, which
// sets fresh. Another layout, or a database with other content but no prefs table, counts as
// damaged, so the constructor moves it aside instead of writing into it.
bool PrefsStore::checkSchema(bool& fresh, std::string& why, bool& damaged) {
    fresh = false;
    sqlite3_stmt* st = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, "SELECT name, type, pk FROM pragma_table_info('prefs')", -1, &st, nullptr);
    size_t rows = 0;
    bool matches = true;
    // rc carries the results of both the prepare and the steps: it goes back to OK after each row
    // to keep the loop running, and a final SQLITE_DONE becomes OK below. A missing table is no
    // error here, it just gives no rows.
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Columns beyond the expected five are only counted; the comparison of rows below then
        // rejects the table.
        if (rows < kColumns.size()) {
            const Column& want = kColumns[rows];
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            if (!name || !type || std::string_view(name) != want.name || strcasecmp(type, want.type) != 0 ||
                sqlite3_column_int(st, 2) != want.pk)
                matches = false;
        }
        ++rows;
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) why = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) {
        damaged = isDamage(rc);
        return false;
    }
    if (rows > 0) {
        if (rows != kColumns.size() || !matches) {
            why = "the prefs table has an unexpected layout";
            damaged = true;
            return false;
        }
        return true;
    }
    // No prefs table: a new file, unless it already holds something else.
    std::string count;
    rc = queryText(db_, "SELECT count(*) FROM sqlite_schema", count);
    if (rc != SQLITE_OK) {
        why = count;
        damaged = isDamage(rc);
        return false;
    }
    if (count != "0") {
        why = "the database has no prefs table";
        damaged = true;
        return false;
    }
    fresh = true;
    return true;
}

// The prefs table must exist by now, because preparing a statement looks it up. The order of
// kStatementSql must follow the Statement enum; the assert checks only the length. After a failure
// the statements already made stay in statements_ for closeFile.
bool PrefsStore::prepareStatements(std::string& why, bool& damaged) {
    static_assert(std::size(kStatementSql) == kStatementCount);
    for (int i = 0; i < kStatementCount; ++i) {
        int rc = sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i],
                                    nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            damaged = isDamage(rc);
            return false;
        }
    }
    return true;
}

// Statements go first, because sqlite3_close_v2 keeps a connection alive while any of its
// statements remain. SQLite ignores null in both calls, so this may run after a half-finished
// open, or twice.
void PrefsStore::closeFile() {
    for (sqlite3_stmt*& st : statements_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Gives the database and its side files one new shared name, so that a moved log still belongs to
// its database. The connection must be closed before. target receives the name used.
bool PrefsStore::moveAside(std::string& target, std::string& why) {
    const std::string base = path_ + ".corrupt-" + utcStamp();
    std::error_code ec;
    target = base;
    // Tries base, base-2, base-3 and so on. The rename would replace an existing file, and a log
    // already lying under the new name would attach itself to the moved database, so both names
    // must be free.
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // Side files belong to the damaged file; left behind, SQLite would replay
    // them into the new one.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        const std::string from = path_ + side;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target + side, ec);
        // A side file that cannot be renamed is deleted instead; if that fails too, the move
        // counts as failed and the constructor stays away from the path.
        if (ec && !fs::remove(from, ec)) {
            why = "cannot move " + from + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Serves both a store requested in memory and the constructor's last resort, so it leaves
// savingLost_ as the caller set it.
void PrefsStore::openInMemory() {
    persistent_ = false;
    std::string why;
    bool damaged = false;
    if (sqlite3_open_v2(kMemory, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
        prepareStatements(why, damaged)) {
        sqlite3_extended_result_codes(db_, 1);
        return;
    }
    // Out of memory: every get gives its default and every set fails.
    Log::error("prefs: cannot create a store in memory");
    closeFile();
}

// action and key serve only the log line, as in "prefs: could not read coins: ...", and an empty
// key is left out. The code is returned unchanged, so the caller still has to tell a row from the
// end.
int PrefsStore::step(sqlite3_stmt* st, std::string_view action, std::string_view key) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        std::string line = "prefs: could not ";
        line.append(action);
        if (!key.empty()) line.append(" ").append(key);
        line.append(": ").append(sqlite3_errmsg(db_));
        Log::error(line);
    }
    return rc;
}

// first is the index of the kind column, with the three value columns right after it: 0 for kGet,
// 1 for kList, whose rows start with the key. Types are tested again because checkSchema does not
// establish that the table is STRICT. A bad row is logged and leaves kind at None; text stays a
// view into the row.
bool PrefsStore::decode(sqlite3_stmt* st, int first, std::string_view key, Value& out) {
    bool good = sqlite3_column_type(st, first) == SQLITE_INTEGER;
    out.kind = static_cast<PrefKind>(sqlite3_column_int(st, first));
    switch (out.kind) {
        case PrefKind::Int: {
            good = good && sqlite3_column_type(st, first + 1) == SQLITE_INTEGER;
            sqlite3_int64 v = sqlite3_column_int64(st, first + 1);
            // The column holds 64 bits: a stored 3000000000 is above INT_MAX (2147483647) and is
            // rejected rather than cut to some other number.
            good = good && v >= INT_MIN && v <= INT_MAX;
            out.i = good ? static_cast<int>(v) : 0;
            break;
        }
        case PrefKind::Float: {
            int type = sqlite3_column_type(st, first + 2);
            double v = sqlite3_column_double(st, first + 2);
            // Converting a finite double beyond float's range is undefined.
            good = good && (type == SQLITE_FLOAT || type == SQLITE_INTEGER) &&
                   !(std::isfinite(v) && std::fabs(v) > FLT_MAX);
            out.f = good ? static_cast<float>(v) : 0.0f;
            break;
        }
        case PrefKind::String: {
            good = good && sqlite3_column_type(st, first + 3) == SQLITE_TEXT;
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, first + 3));
            // The length comes from SQLite and not from a terminator, so text with a zero byte
            // inside is kept whole.
            int n = sqlite3_column_bytes(st, first + 3);
            out.text = good && p ? std::string_view(p, static_cast<size_t>(n)) : std::string_view();
            break;
        }
        // Reached by None and by any number that is not a known kind.
        default:
            good = false;
    }
    if (!good) {
        std::string line = "prefs: key ";
        line.append(key).append(" holds an unreadable value; using the default");
        Log::warning(line);
        out.kind = PrefKind::None;
    }
    return good;
}

// Numbers are written in the shortest form that reads back as the same value. Since f is a float,
// a stored 0.1f prints as 0.1 and not as 0.10000000149011612, the double kept in the table.
std::string PrefsStore::valueText(const Value& v) {
    char buf[64];
    std::to_chars_result r{buf, std::errc()};
    switch (v.kind) {
        case PrefKind::Int:
            r = std::to_chars(buf, buf + sizeof buf, v.i);
            break;
        case PrefKind::Float:
            r = std::to_chars(buf, buf + sizeof buf, v.f);
            break;
        case PrefKind::String:
            return std::string(v.text);
        case PrefKind::None:
            return {};
    }
    return std::string(buf, r.ptr);
}

// Binds the value column that kind selects and NULL to the other two, so a replaced row keeps
// nothing of its former kind. Each step runs only if the one before succeeded, and the first
// failure is returned. It neither locks nor logs.
int PrefsStore::runPut(std::string_view key, PrefKind kind, int i, double r, std::string_view text) {
    sqlite3_stmt* st = statements_[kPut];
    StatementUse use(st);
    int rc = bindText(st, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(st, 2, static_cast<int>(kind));
    if (rc == SQLITE_OK) rc = kind == PrefKind::Int ? sqlite3_bind_int(st, 3, i) : sqlite3_bind_null(st, 3);
    if (rc == SQLITE_OK)
        rc = kind == PrefKind::Float ? sqlite3_bind_double(st, 4, r) : sqlite3_bind_null(st, 4);
    if (rc == SQLITE_OK) rc = kind == PrefKind::String ? bindText(st, 5, text) : sqlite3_bind_null(st, 5);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// True only if the row is just what runPut would write, unused columns included. Any doubt, even a
// failed read, answers false, which costs no more than a needless write.
bool PrefsStore::holds(std::string_view key, PrefKind kind, int i, double r, std::string_view text) {
    sqlite3_stmt* st = statements_[kGet];
    StatementUse use(st);
    if (bindText(st, 1, key) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) return false;
    if (sqlite3_column_type(st, 0) != SQLITE_INTEGER || sqlite3_column_int64(st, 0) != static_cast<int>(kind))
        return false;
    const int want[3] = {kind == PrefKind::Int ? SQLITE_INTEGER : SQLITE_NULL,
                         kind == PrefKind::Float ? SQLITE_FLOAT : SQLITE_NULL,
                         kind == PrefKind::String ? SQLITE_TEXT : SQLITE_NULL};
    for (int c = 0; c < 3; ++c)
        if (sqlite3_column_type(st, c + 1) != want[c]) return false;
    switch (kind) {
        case PrefKind::Int:
            return sqlite3_column_int64(st, 1) == i;
        case PrefKind::Float:
            // SQLite keeps no sign on a zero, so -0 over 0 changes nothing either.
            return sqlite3_column_double(st, 2) == r;
        case PrefKind::String: {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
            const int n = sqlite3_column_bytes(st, 3);
            return p && std::string_view(p, static_cast<size_t>(n)) == text;
        }
        case PrefKind::None:
            break;
    }
    return false;
}

// True means the value is stored, in the file or in memory, or was there already. Inside a
// transaction it means only that the set was accepted, since the outermost Commit decides whether
// it lasts.
bool PrefsStore::put(std::string_view key, PrefKind kind, int i, double r, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // A set that changes nothing is already on the disk: skipping it spares a
    // commit and its syncs (the game re-saves unchanged values on every start).
    if (depth_ == 0 && holds(key, kind, i, r, text)) return true;
    // Queued before the write, so that if this very write forces the move to memory, the replay
    // includes it. The strings are copied because the views need not outlive the call.
    if (depth_ > 0 && persistent_) pending_.push_back({std::string(key), kind, i, r, std::string(text)});
    int rc = runPut(key, kind, i, r, text);
    if (rc != SQLITE_OK && persistent_ && isWriteRefused(rc)) {
        moveToMemory(sqlite3_errstr(rc));
        // Inside a transaction the replay of the pending sets has written this one too.
        rc = depth_ > 0 ? SQLITE_OK : runPut(key, kind, i, r, text);
    }
    if (rc != SQLITE_OK) {
        std::string line = "prefs: could not save ";
        line.append(key).append(": ").append(sqlite3_errmsg(db_));
        Log::error(line);
        return false;
    }
    return true;
}

void PrefsStore::Begin() {
    std::lock_guard lock(mutex_);
    // Nested calls only count: Begin, Begin, Commit, Commit takes depth_ through 1, 2, 1, 0, and
    // just the first and last of them reach SQLite.
    if (depth_++ > 0 || !db_) return;
    pending_.clear();
    // IMMEDIATE: take the write lock now, so the commit cannot be refused for
    // a lock another process took in between.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && persistent_ && isWriteRefused(rc)) {
        moveToMemory(sqlite3_errstr(rc));  // opens the transaction in memory
        rc = db_ ? SQLITE_OK : SQLITE_NOMEM;
    }
    // depth_ stays raised after a failure, so the matching Commit still balances.
    if (rc != SQLITE_OK)
        Log::error(std::string("prefs: could not begin a transaction: ") +
                   (db_ ? sqlite3_errmsg(db_) : "no store"));
}

bool PrefsStore::Commit() {
    std::lock_guard lock(mutex_);
    if (depth_ == 0) {
        Log::error("prefs: Commit without Begin");
        return false;
    }
    // An inner Commit reports only whether there is a database; nothing is committed until the
    // outermost one.
    if (--depth_ > 0 || !db_) return db_ != nullptr;
    if (sqlite3_get_autocommit(db_)) {  // BEGIN failed: each set stood alone
        pending_.clear();
        return true;
    }
    int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && persistent_ && isWriteRefused(rc)) {
        moveToMemory(sqlite3_errstr(rc));  // rolls the file back, replays into memory
        rc = SQLITE_OK;
    }
    // Cleared only now, because moveToMemory above replays this list.
    pending_.clear();
    if (rc != SQLITE_OK) {
        Log::error(std::string("prefs: could not commit a transaction: ") + sqlite3_errmsg(db_));
        // A COMMIT refused because of a lock leaves the transaction open; without the rollback the
        // next BEGIN would fail inside it.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

bool PrefsStore::savingLost() const {
    std::lock_guard lock(mutex_);
    return savingLost_;
}

// Replaces the file connection by a copy in memory and carries on there. The caller holds mutex_
// and must have no StatementUse alive, because closeFile finalizes the statements and new ones
// take their place.
void PrefsStore::moveToMemory(const std::string& why) {
    // After some failures, a full disk for one, SQLite may have rolled back by itself. Autocommit
    // is then on again and there is nothing left to undo.
    const bool inTransaction = db_ && !sqlite3_get_autocommit(db_);
    if (inTransaction) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3* memory = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(kMemory, &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
        // With the transaction rolled back, the copy takes the last committed state. The -1 asks
        // for all pages in one step.
        if (sqlite3_backup* b = sqlite3_backup_init(memory, "main", db_, "main")) {
            copied = sqlite3_backup_step(b, -1) == SQLITE_DONE;
            // The finish stands left of the && so that it runs even after a failed step; it
            // releases the backup, which still uses both connections.
            copied = sqlite3_backup_finish(b) == SQLITE_OK && copied;
        }
    }
    closeFile();
    persistent_ = false;
    savingLost_ = true;
    db_ = memory;
    std::string unused;
    bool damaged = false;
    // When the copy failed, the session continues with an empty table.
    if (!db_ || (!copied && sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) ||
        !prepareStatements(unused, damaged)) {
        Log::error("prefs: cannot create a store in memory");
        closeFile();
        return;
    }
    sqlite3_extended_result_codes(db_, 1);
    Log::error("prefs: cannot save to " + path_ + " (" + oneLine(why) +
               "); progress of this session is kept in memory and will not be saved");
    // Reopens the caller's transaction, so that its Commit finds one to end. When Commit itself
    // called, depth_ is already 0 and the replayed sets take effect one by one.
    if (depth_ > 0) sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    // The rollback took these sets away, so they are written again in call order; for a key set
    // twice the later value wins.
    for (const PendingSet& p : pending_) runPut(p.key, p.kind, p.i, p.r, p.text);
}

bool PrefsStore::SetInt(std::string_view key, int value) {
    return put(key, PrefKind::Int, value, 0.0, {});
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    // SQLite keeps NaN as NULL, which would read back as a damaged value.
    if (std::isnan(value)) {
        std::string line = "prefs: not saving ";
        line.append(key).append(": the value is not a number");
        Log::warning(line);
        return false;
    }
    // Widening a float to double is exact, so holds can compare with == and decode gets the same
    // float back.
    return put(key, PrefKind::Float, 0, value, {});
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    return put(key, PrefKind::String, 0, 0.0, value);
}

// Calls read at most once, with the lock held and the row still live, so text has to be copied
// inside it. A missing key, a failed query and an unreadable value all end without a call, which
// is how the getters keep their default.
template <class Read>
void PrefsStore::readValue(std::string_view key, Read&& read) {
    std::lock_guard lock(mutex_);
    if (!db_) return;
    sqlite3_stmt* st = statements_[kGet];
    StatementUse use(st);
    Value v;
    if (bindText(st, 1, key) == SQLITE_OK && step(st, "read", key) == SQLITE_ROW && decode(st, 0, key, v))
        read(v);
}

// Kinds are not converted: a key saved with SetFloat gives def here, even if its value is a whole
// number.
int PrefsStore::GetInt(std::string_view key, int def) {
    int out = def;
    readValue(key, [&](const Value& v) {
        if (v.kind == PrefKind::Int) out = v.i;
    });
    return out;
}

float PrefsStore::GetFloat(std::string_view key, float def) {
    float out = def;
    readValue(key, [&](const Value& v) {
        if (v.kind == PrefKind::Float) out = v.f;
    });
    return out;
}

std::string PrefsStore::GetString(std::string_view key, const std::string& def) {
    std::string out = def;
    readValue(key, [&](const Value& v) {
        if (v.kind == PrefKind::String) out = std::string(v.text);
    });
    return out;
}

PrefKind PrefsStore::KindOf(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!db_) return PrefKind::None;
    sqlite3_stmt* st = statements_[kGet];
    StatementUse use(st);
    Value v;
    if (bindText(st, 1, key) != SQLITE_OK || step(st, "read", key) != SQLITE_ROW) return PrefKind::None;
    // The result needs no test, because a failed decode has already set kind to None.
    decode(st, 0, key, v);
    return v.kind;
}

// A row whose value cannot be read counts as absent, so first-run code
// writes a fresh value over it.
bool PrefsStore::HasKey(std::string_view key) {
    return KindOf(key) != PrefKind::None;
}

// Gives a value of any kind as text. A stored empty string comes back as a present but empty text,
// a missing or unreadable key as no value.
std::optional<std::string> PrefsStore::TextOf(std::string_view key) {
    std::optional<std::string> out;
    readValue(key, [&](const Value& v) { out = valueText(v); });
    return out;
}

bool PrefsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    sqlite3_stmt* st = statements_[kDelete];
    StatementUse use(st);
    // Deleting a key that is not there succeeds too: the statement ends with SQLITE_DONE however
    // many rows it removed.
    return bindText(st, 1, key) == SQLITE_OK && step(st, "delete", key) == SQLITE_DONE;
}

bool PrefsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    sqlite3_stmt* st = statements_[kDeleteAll];
    StatementUse use(st);
    return step(st, "delete all keys", {}) == SQLITE_DONE;
}

std::vector<std::pair<std::string, std::string>> PrefsStore::List() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::string>> entries;
    if (!db_) return entries;
    sqlite3_stmt* st = statements_[kList];
    StatementUse use(st);
    // A failed step is logged and ends the loop just as the last row does, so the entries read up
    // to then are returned.
    while (step(st, "list", {}) == SQLITE_ROW) {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string_view key(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        Value v;
        // Unreadable rows are logged by decode and left out. The key is copied because its view
        // ends with the next step.
        if (decode(st, 1, key, v)) entries.emplace_back(std::string(key), valueText(v));
    }
    return entries;
}

}  // namespace sky
