/*
 * Feeds raw bytes to the game's own readers and turns each broken rule into a returned text, while
 * an accepted input or a proper refusal gives an empty one. Targets that start the engine or run
 * commands call setUpOnce first, so that preferences are in memory before anything can touch them.
 * Input that has to be a real file goes to a scratch path. The table in targets() ties a name to
 * each function, and callers go through that table.
 */
#include "FuzzTargets.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommandLine.h"
#include "GameLaunch.h"
#include "PrefsCli.h"
#include "engine/ads/AdSettings.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#if SKY_FUZZ_DESKTOP
#include "engine/render/DesktopSettings.h"
#endif
#include "engine/scene/Engine.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptRunner.h"

namespace sky::fuzz {
namespace {

// Once per process: the game's chatter off the terminal, progress in memory.
void setUpOnce() {
    // A function-local static is initialised on the first call only, so later inputs share the
    // same in-memory preferences; nothing here clears them in between.
    static const bool done = [] {
        Log::setStderr(false);
        PlayerPrefs::open(":memory:");
        registerPrefsScriptAction();
        return true;
    }();
    (void)done;
}

std::string content() {
    return std::string(SKY_SOURCE_DIR) + "/content";
}

// The process id keeps fuzzers running side by side off each other's files. Within one process the
// same name gives the same path again.
std::filesystem::path scratch(const char* name) {
    return std::filesystem::temp_directory_path() /
           ("skyferry-fuzz-" + std::to_string(getpid()) + "-" + name);
}

// A refusal must be one line that starts with the file's name.
std::string checkErrorLine(const std::string& line, const std::string& label) {
    if (line.empty()) return "refused without a message";
    if (line.find('\n') != std::string::npos) return "error spans lines: " + line;
    // rfind with position 0 can match only at the start: "fuzz-scene.json: bad" passes, "bad
    // fuzz-scene.json" does not.
    if (line.rfind(label, 0) != 0) return "error does not name " + label + ": " + line;
    return {};
}

std::vector<std::string> splitArgs(std::string_view bytes) {
    std::vector<std::string> args;
    std::size_t start = 0;
    // The loop runs one step past the end so that the last piece is stored too, and the size test
    // comes first so that bytes[i] is never read there. "a\0b" gives "a" and "b", "a\0" gives "a"
    // and "", and empty input gives one empty argument.
    for (std::size_t i = 0; i <= bytes.size(); ++i)
        if (i == bytes.size() || bytes[i] == '\0') {
            args.emplace_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    return args;
}

}  // namespace

std::string sceneFile(std::string_view bytes) {
    setUpOnce();
    const std::string label = "fuzz-scene.json";
    const std::string text(bytes);
    Engine engine(EngineOptions{content(), 1});
    // The builder holds references to this call's text and label, so it may run only before
    // sceneFile returns; each call registers its own before loading.
    SceneManager::get().registerBuilder("FuzzScene", [&](Scene& scene, std::string& error) {
        JsonDoc doc;  // as the game reads a scene file
        return SceneLoader::parse(text, label, doc, error) && SceneLoader::build(doc, label, scene, error);
    });
    std::string error;
    if (!SceneManager::get().loadNow("FuzzScene", error)) return checkErrorLine(error, label);
    for (int i = 0; i < 3 && engine.runFrame(1.0f / 60); ++i) {
    }
    return {};
}

std::string script(std::string_view bytes) {
    setUpOnce();
    const std::string path = scratch("script.json").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadFile opens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Engine engine(EngineOptions{content(), 1});
    auto runner = std::make_unique<ScriptRunner>();
    std::string error;
    const bool loaded = runner->loadFile(path, error);
    // Removed before the result is looked at, so a refused script leaves no file behind either.
    std::filesystem::remove(path);
    if (!loaded) return checkErrorLine(error, path);
    if (!SceneManager::get().loadNow("TestStand", error)) return "the test stand does not load: " + error;
    // The engine owns the runner from here on. The scene is already loaded, so the script's first
    // frame finds the test stand in place.
    engine.addSystem(std::move(runner));
    // Six seconds of script time is enough to reach every action that does not wait.
    for (int i = 0; i < 120 && engine.runFrame(0.05f); ++i) {
    }
    // A script that fails while playing is held to the same rule as one refused on loading: one
    // line that begins with its path.
    if (!engine.failure().empty()) return checkErrorLine(engine.failure(), path);
    return {};
}

// The same file's "ads" part, which headless runs read too.
std::string adSettings(std::string_view bytes) {
    Json doc;
    std::string error;
    // Text that does not parse, or has no "ads" part, passes here without its error line being
    // checked.
    if (!parseJsonInput(std::string(bytes), "desktop.json", doc, error)) return {};
    if (!doc.is_object() || !doc.contains("ads")) return {};
    AdSettings s;
    std::vector<std::string> warnings;
    s.apply(doc["ads"], "desktop.json: ads", warnings);
    for (const std::string& w : warnings)
        if (w.find('\n') != std::string::npos) return "warning spans lines: " + w;
    // Written as "not inside the range" so that NaN, which fails every comparison, is reported as
    // well.
    for (const AdNetworkSettings& n : s.networks)
        if (!(n.fillRate >= 0 && n.fillRate <= 1) || !(n.loadSeconds >= 0 && n.loadSeconds <= 600))
            return "ad network settings out of range";
    if (!(s.videoSeconds >= 0.5f && s.videoSeconds <= 600)) return "video length out of range";
    return {};
}

std::string desktopSettings(std::string_view bytes) {
    if (std::string ads = adSettings(bytes); !ads.empty()) return ads;
#if !SKY_FUZZ_DESKTOP
    return {};  // a build without a window has no window settings
#else
    std::vector<std::string> warnings;
    DesktopSettings s = DesktopSettings::parse(std::string(bytes), warnings);
    for (const std::string& w : warnings)
        if (w.find('\n') != std::string::npos) return "warning spans lines: " + w;
    if (s.width <= 0 || s.height <= 0)
        return "window size " + std::to_string(s.width) + "x" + std::to_string(s.height);
    return {};
#endif
}

std::string commandLine(std::string_view bytes) {
    setUpOnce();
    std::vector<std::string> args = splitArgs(bytes);
    CommandLine cl;
    std::string error;
    if (!cl.parse(args, error)) {
        // A refused command line has no file to name, so its message need only be non-empty and a
        // single line.
        if (error.empty() || error.find('\n') != std::string::npos) return "bad usage line: '" + error + "'";
        return {};
    }
    if (cl.prefsCommand) {
        // Never the player's file: every --prefs is replaced by one in memory.
        std::vector<std::string> words;
        for (std::size_t i = 0; i < cl.prefsArgs.size(); ++i) {
            if (cl.prefsArgs[i] == "--prefs") {
                // Together with the loop's own step this drops the option and its value:
                // "--prefs", "x.db", "list" leaves "list". A trailing "--prefs" without a value
                // just ends the loop.
                ++i;
                continue;
            }
            words.push_back(cl.prefsArgs[i]);
        }
        words.insert(words.end(), {"--prefs", ":memory:"});
        std::ostringstream out, err;
        const int status = runPrefsCli(words, out, err);
        if (status < 0 || status > 2) return "prefs command status " + std::to_string(status);
        return {};
    }
    if (cl.seconds && !(std::isfinite(*cl.seconds) && *cl.seconds >= 0))
        return "accepted --seconds " + std::to_string(*cl.seconds);
    if (!(cl.frameDt > 0 && cl.frameDt <= 1)) return "accepted --frame-dt " + std::to_string(cl.frameDt);
    // Checked after frameDt is known to be above zero, so the division is sound. 2e10 seconds at
    // 0.01 would be 2e12 frames and is reported.
    if (cl.seconds && *cl.seconds / cl.frameDt > 1e12) return "accepted a run of more than 1e12 frames";
    return {};
}

std::string prefValue(std::string_view bytes) {
    setUpOnce();
    // Members are initialised in the order declared, so path must stay above store, which opens
    // it. raw is a second connection to the same file, used to write rows that the store did not
    // make.
    struct File {
        std::string path = scratch("prefs.db").string();
        PrefsStore store{path};
        sqlite3* raw = nullptr;
        File() {
            sqlite3_open(path.c_str(), &raw);
            // SQLite then does not wait for the disk on this connection; a scratch file needs no
            // durability, and each input costs a write.
            sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        }
        ~File() {
            sqlite3_close(raw);
            std::filesystem::remove(path);
            std::filesystem::remove(path + "-wal");
            std::filesystem::remove(path + "-shm");
        }
    };
    // Kept open for the whole process; each input replaces the row "k" instead of building a new
    // database.
    static File file;
    // Bytes: kind, which columns are set, an int64, a double, then the text.
    auto take = [&](std::size_t n) {
        // A short input gives shorter or empty pieces rather than an error, so the order of the
        // take calls is the layout of the input.
        std::string_view part = bytes.substr(0, std::min(n, bytes.size()));
        bytes.remove_prefix(part.size());
        return part;
    };
    std::string_view head = take(2);
    // Maps the byte to 1, 2 or 3: 5 gives 1 + 5 % 3 = 3. The cast keeps bytes above 127 from
    // giving a negative remainder.
    const int kind = head.size() > 0 ? 1 + static_cast<unsigned char>(head[0]) % 3 : 1;
    const int columns = head.size() > 1 ? static_cast<unsigned char>(head[1]) : 0xff;
    std::int64_t i = 0;
    double r = 0;
    std::string_view ib = take(8), rb = take(8);
    // Only the bytes present are copied; the rest of i keeps its zeros, and r is filled the same
    // way.
    std::memcpy(&i, ib.data(), ib.size());
    std::memcpy(&r, rb.data(), rb.size());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(file.raw,
                       "INSERT OR REPLACE INTO prefs(key, kind, int_value, real_value, text_value) "
                       "VALUES('k', ?1, ?2, ?3, ?4)",
                       -1, &st, nullptr);
    sqlite3_bind_int(st, 1, kind);
    // A parameter left unbound is NULL in SQLite, so a columns value of 5 writes the integer and
    // the text but no real value, whatever kind claims.
    if (columns & 1) sqlite3_bind_int64(st, 2, i);
    if (columns & 2) sqlite3_bind_double(st, 3, r);
    if (columns & 4) sqlite3_bind_text(st, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);

    // The row is read as every type, whichever kind it has; the values do not matter, only that a
    // mismatched row is survived.
    PrefsStore& s = file.store;
    (void)s.GetInt("k", 7);
    (void)s.GetFloat("k", 7.0f);
    (void)s.GetString("k", "seven");
    (void)s.HasKey("k");
    (void)s.TextOf("k");
    for (const auto& [key, text] : s.List())
        if (key != "k") return "a key appeared from nowhere: " + key;
    return {};
}

const std::vector<Target>& targets() {
    // FuzzMain.cpp keeps a pointer to an entry, so the list must live as long as the process. The
    // names also serve as directory names under crashes, so renaming one here detaches its stored
    // inputs.
    static const std::vector<Target> all = {{"scene", sceneFile},
                                            {"script", script},
                                            {"desktop", desktopSettings},
                                            {"cli", commandLine},
                                            {"prefs", prefValue}};
    return all;
}

}  // namespace sky::fuzz
