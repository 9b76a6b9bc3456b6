#pragma once
// The preference store: a flat map from string keys to one integer, float or
// string each, kept in one SQLite file. Every set is its own transaction and is
// on disk when it returns, unless it is part of a wider one (Begin/Commit);
// nothing is cached in memory, so a get always reports what the file holds. A
// damaged file is moved aside and the store starts empty. A file that cannot
// be written (read-only, disk full) is copied into memory once, and the
// session carries on there: savingLost() tells the game to say so.
//
// File layout (table "prefs", one row per key):
//   key TEXT PRIMARY KEY, kind INTEGER (1 int, 2 float, 3 string),
//   int_value INTEGER, real_value REAL, text_value TEXT
// Only the column matching kind is set; the others are NULL.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

enum class PrefKind { None = 0, Int = 1, Float = 2, String = 3 };

class PrefsStore {
public:
    // Opens (creating it and its folder if needed) the file at path; ":memory:"
    // keeps everything in memory, an empty path means defaultPath(). If the
    // file cannot be opened at all the store falls back to memory and says so.
    explicit PrefsStore(const std::string& path);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // $XDG_DATA_HOME/skyferry/prefs.db, else ~/.local/share/skyferry/prefs.db.
    static std::string defaultPath();

    const std::string& path() const { return path_; }
    // True when the values live in the file at path().
    bool persistent() const { return persistent_; }

    // A missing key, or one holding another type, gives the default.
    int GetInt(std::string_view key, int def = 0);
    float GetFloat(std::string_view key, float def = 0.0f);
    std::string GetString(std::string_view key, const std::string& def = "");

    // Each set replaces whatever the key held, of any type. True once the value
    // is durable; a failure is logged and leaves the previous value in place.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // Everything set between Begin() and Commit() reaches the file in one
    // transaction: a process killed in between leaves none of it in the file,
    // one killed after Commit() returns all of it. Pairs nest; the outermost
    // Commit() writes. Gets in between see the values already set. Commit()
    // is true when the values were kept (in the file, or in memory once
    // saving is lost).
    void Begin();
    bool Commit();

    // True once the values live only in memory although a file was asked for:
    // the file could not be opened, opened read-only, or refused a write.
    bool savingLost() const;

    bool HasKey(std::string_view key);
    PrefKind KindOf(std::string_view key);
    // The value in the form List() prints it, or nothing for a missing key.
    std::optional<std::string> TextOf(std::string_view key);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Every key with its value as text (floats in shortest round-trip form), sorted by key.
    std::vector<std::pair<std::string, std::string>> List();

private:
    struct Value;
    enum Statement { kGet, kPut, kDelete, kDeleteAll, kList, kStatementCount };

    bool openFile(std::string& why, bool& damaged);
    // Read-only: sets fresh when the file holds no tables yet.
    bool checkSchema(bool& fresh, std::string& why, bool& damaged);
    bool prepareStatements(std::string& why, bool& damaged);
    void closeFile();
    bool moveAside(std::string& target, std::string& why);
    void openInMemory();
    // The file refused a write: its values move to memory, with those set in
    // the open transaction, and every later write goes there.
    void moveToMemory(const std::string& why);
    bool put(std::string_view key, PrefKind kind, int i, double r, std::string_view text);
    int runPut(std::string_view key, PrefKind kind, int i, double r, std::string_view text);
    // True when the stored row is exactly what runPut would write.
    bool holds(std::string_view key, PrefKind kind, int i, double r, std::string_view text);
    // Steps a cached statement; an error is logged as "could not <action> <key>".
    int step(sqlite3_stmt* st, std::string_view action, std::string_view key);
    // Reads the kind and value columns starting at column first; false (and a
    // warning) when the row does not hold a value this game could have written.
    static bool decode(sqlite3_stmt* st, int first, std::string_view key, Value& out);
    static std::string valueText(const Value& v);
    // Calls read(value) with the key's stored value while the statement still
    // holds its text; nothing is called for a missing or unreadable key.
    template <class Read>
    void readValue(std::string_view key, Read&& read);

    // A set of the open transaction, replayed into memory if the file fails.
    struct PendingSet {
        std::string key;
        PrefKind kind;
        int i;
        double r;
        std::string text;
    };

    std::string path_;
    bool persistent_ = false;
    bool savingLost_ = false;
    int depth_ = 0;  // nested Begin() calls not yet committed
    std::vector<PendingSet> pending_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[kStatementCount] = {};
    mutable std::mutex mutex_;
};

}  // namespace sky
