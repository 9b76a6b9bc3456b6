#pragma once
// The game's one preference store, reached through static calls from anywhere
// in the game. The launcher opens the player's file; anything that uses the
// store before that (unit tests of game code) gets a store in memory, so it can
// never touch the player's progress.
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace sky {

class PlayerPrefs {
public:
    // Replaces the open store with the file at path (empty: PrefsStore::defaultPath()).
    static void open(const std::string& path);
    static void close();
    // The open store, never null: opens one in memory on first use.
    static PrefsStore* store();

    static int GetInt(std::string_view key, int def = 0) { return store()->GetInt(key, def); }
    static float GetFloat(std::string_view key, float def = 0.0f) { return store()->GetFloat(key, def); }
    static std::string GetString(std::string_view key, const std::string& def = "") {
        return store()->GetString(key, def);
    }
    // A failed write is logged by the store; the game carries on either way.
    static void SetInt(std::string_view key, int value) { store()->SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { store()->SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { store()->SetString(key, value); }
    static bool HasKey(std::string_view key) { return store()->HasKey(key); }
    static void DeleteKey(std::string_view key) { store()->DeleteKey(key); }
    static void DeleteAll() { store()->DeleteAll(); }
    // The open file refused writes (or could not be opened): progress lives in memory.
    // False while no store is open (nothing to lose yet).
    static bool savingLost();
};

// Everything set while one of these lives reaches the file together, or none
// of it does (a won level: its count, coins and stars):
//   { PrefsTransaction win; ...sets...; }  // committed here
class PrefsTransaction {
public:
    PrefsTransaction() : store_(PlayerPrefs::store()) { store_->Begin(); }
    ~PrefsTransaction() { store_->Commit(); }
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

private:
    PrefsStore* store_;
};

}  // namespace sky
