/*
 * Performs one preference command and returns its exit status. parse first sorts the words into a
 * Command and checks the name, the word count and the options, so bad usage ends before any file
 * is opened. runPrefsCli then opens a PrefsStore on the chosen path and reads or changes it.
 * Results go to out and complaints to err, which keeps the output usable in a pipe.
 */
#include "PrefsCli.h"

#include <charconv>
#include <ostream>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace sky {
namespace {

constexpr const char* kUsage =
    "usage: skyferry prefs list | get KEY | set [--string] KEY VALUE | delete KEY [--prefs PATH]";

// Returns the status as well as printing, so a caller can report and leave in one statement.
int usageError(std::ostream& err, const std::string& problem) {
    err << "skyferry prefs: " << problem << "; " << kUsage << '\n';
    return 2;
}

// The whole text must be the number: "12abc", " 12" or "1.5" stay strings.
bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    // A number too large for int fails through ec, so "3000000000" stays a string, as does "+5",
    // because from_chars takes no plus. "007" does count and is stored as 7.
    return !text.empty() && ec == std::errc() && stop == end;
}

// Keeps the listing at one line per key whatever the texts hold.
std::string escaped(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // The backslash itself must be doubled, or a real tab and the two characters \t would
            // look the same in the listing. Tabs are escaped because list puts one between key and
            // value.
            case '\\':
                s += "\\\\";
                break;
            case '\t':
                s += "\\t";
                break;
            case '\n':
                s += "\\n";
                break;
            case '\r':
                s += "\\r";
                break;
            default:
                s += c;
        }
    }
    return s;
}

// words[0] is the command name and the operands follow. Once parse has returned true, the number
// of words fits the command, so runPrefsCli indexes them without checking.
struct Command {
    std::vector<std::string> words;
    std::string path;
    bool havePath = false;
    bool forceString = false;
};

// Options may come anywhere; after "--" every word is taken as it is.
bool parse(const std::vector<std::string>& args, Command& cmd, std::string& problem) {
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options && a == "--") {
            // The marker itself is dropped; a second "--" is kept as an ordinary word. This is how
            // a key or value that starts with two hyphens can be given.
            options = false;
        } else if (options && (a == "--prefs" || a.rfind("--prefs=", 0) == 0)) {
            // One flag covers both spellings, so "--prefs A --prefs=B" is refused too.
            if (cmd.havePath) {
                problem = "--prefs given twice";
                return false;
            }
            if (a == "--prefs") {
                if (i + 1 == args.size()) {
                    problem = "--prefs needs a path";
                    return false;
                }
                // Takes the following word even if it looks like an option, and moves i past it.
                cmd.path = args[++i];
            } else {
                // 8 is the length of "--prefs=".
                cmd.path = a.substr(8);
            }
            // Catches "--prefs=" with nothing behind it as well as an empty word after --prefs.
            if (cmd.path.empty()) {
                problem = "--prefs needs a path";
                return false;
            }
            cmd.havePath = true;
        } else if (options && a == "--string") {
            cmd.forceString = true;
        } else if (options && a.size() > 2 && a.rfind("--", 0) == 0) {
            problem = "unknown option " + a;
            return false;
        } else {
            cmd.words.push_back(a);
        }
    }
    if (cmd.words.empty()) {
        problem = "no command given";
        return false;
    }
    const std::string& name = cmd.words[0];
    // The counts include the command name: "set KEY VALUE" is 3. Zero stands for a name that is
    // not known.
    size_t wanted = name == "list" ? 1 : (name == "get" || name == "delete") ? 2 : name == "set" ? 3 : 0;
    if (wanted == 0) {
        problem = "unknown command " + name;
        return false;
    }
    if (cmd.words.size() != wanted) {
        problem = "wrong number of arguments for " + name;
        return false;
    }
    if (cmd.forceString && name != "set") {
        problem = "--string only goes with set";
        return false;
    }
    return true;
}

}  // namespace

int runPrefsCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Command cmd;
    std::string problem;
    if (!parse(args, cmd, problem)) return usageError(err, problem);

    // An explicit --prefs wins; otherwise the store's default path is used.
    PrefsStore store(cmd.havePath ? cmd.path : PrefsStore::defaultPath());
    if (!store.persistent()) {
        err << "skyferry prefs: cannot use the preference file " << store.path() << '\n';
        return 1;
    }
    const std::string& name = cmd.words[0];
    if (name == "list") {
        for (const auto& [key, value] : store.List()) out << escaped(key) << '\t' << escaped(value) << '\n';
        return 0;
    }
    const std::string& key = cmd.words[1];
    if (name == "get") {
        // A missing key is told apart from an empty value: the first is an error with status 1,
        // the second prints an empty line. Unlike list, get writes the value unescaped.
        std::optional<std::string> value = store.TextOf(key);
        if (!value) {
            err << "skyferry prefs: no key " << key << " in " << store.path() << '\n';
            return 1;
        }
        out << *value << '\n';
        return 0;
    }
    bool done = false;
    if (name == "set") {
        int number = 0;
        // The condition is the whole "not forced and parses as int" part. "5" is stored as an int,
        // "5.5" as a string, and with --string "5" stays a string too.
        done = !cmd.forceString && parseInt(cmd.words[2], number) ? store.SetInt(key, number)
                                                                  : store.SetString(key, cmd.words[2]);
    } else {
        // Only delete can get here, since parse lets no other name through.
        done = store.DeleteKey(key);
    }
    if (!done) {
        err << "skyferry prefs: could not " << name << ' ' << key << " in " << store.path() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace sky
