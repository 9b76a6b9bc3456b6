#pragma once
// The game's one logger. Every call writes exactly the text it is given (one
// line, no prefix) to standard error and, when set, to a log file: end-to-end
// checks look for the game's log lines verbatim.
#include <functional>
#include <string>
#include <string_view>

namespace sky {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    static void write(LogLevel level, std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    // Lines below this level are dropped (default: Debug, everything).
    static void setMinLevel(LogLevel level);
    // Appends to this file from now on; an empty path closes it. False if it cannot be opened.
    static bool setFile(const std::string& path);
    static void setStderr(bool on);
    // Extra receiver of every line (tests capture the log with it). Returns an id for removeSink.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static int addSink(Sink sink);
    static void removeSink(int id);
};

}  // namespace sky
