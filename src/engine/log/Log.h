#pragma once
// The game's one logger. Every call writes exactly the text it is given (one
// line, no prefix) to the terminal (standard error), to a log file when one
// is set, and to any extra sinks: end-to-end checks look for the game's log
// lines verbatim.
//
// Who sees what:
//   terminal   notices (start-up lines: store, renderer, sound, first frame),
//              warnings and errors; every line with setVerbose(true)
//   log file   every line
//   sinks      every line
// Lines at or above the minimum level only (setMinLevel, default: all).
//
// Output is buffered and written in large pieces: at once for warnings and
// errors (and for terminal notices), otherwise at the end of a frame
// (endOfFrame) once a quarter second's or a few kilobytes' worth has
// gathered, at exit, and when the process dies of a fatal signal.
//
// Lines that are built from values go through a builder that is only called
// when some destination takes the line, and that formats into a fixed buffer
// (no heap allocation, even when written):
//   Log::info([&](LogText& t) { t << "Rudder Value : " << RudderValue; });
#include <charconv>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace sky {

enum class LogLevel { Debug = 0, Info = 1, Notice = 2, Warning = 3, Error = 4 };

// One line being built: texts and numbers appended, cut at kCapacity characters.
class LogText {
public:
    static constexpr std::size_t kCapacity = 480;
    LogText& operator<<(std::string_view s);
    LogText& operator<<(const char* s) { return *this << std::string_view(s ? s : ""); }
    LogText& operator<<(const std::string& s) { return *this << std::string_view(s); }
    LogText& operator<<(char c) { return *this << std::string_view(&c, 1); }
    // Numbers as the read-outs show them: the shortest text that reads back the same.
    template <class N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, char> && !std::is_same_v<N, bool>) LogText&
    operator<<(N n) {
        auto r = std::to_chars(buf_ + size_, buf_ + kCapacity, n);
        if (r.ec == std::errc()) size_ = static_cast<std::size_t>(r.ptr - buf_);
        return *this;
    }
    std::string_view view() const { return {buf_, size_}; }

private:
    char buf_[kCapacity];
    std::size_t size_ = 0;
};

class Log {
public:
    static void write(LogLevel level, std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void notice(std::string_view text) { write(LogLevel::Notice, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    // Built only when some destination takes a line of this level.
    template <class F>
    requires std::is_invocable_v<F, LogText&>
    static void write(LogLevel level, F&& build) {
        if (!wants(level)) return;
        LogText t;
        build(t);
        write(level, t.view());
    }
    template <class F>
    requires std::is_invocable_v<F, LogText&>
    static void debug(F&& build) { write(LogLevel::Debug, std::forward<F>(build)); }
    template <class F>
    requires std::is_invocable_v<F, LogText&>
    static void info(F&& build) { write(LogLevel::Info, std::forward<F>(build)); }

    // Whether a line of this level would reach any destination.
    static bool wants(LogLevel level);

    // Lines below this level are dropped everywhere (default: Debug, everything).
    static void setMinLevel(LogLevel level);
    // Appends to this file from now on; an empty path closes it. False if it cannot be opened.
    static bool setFile(const std::string& path);
    static void setStderr(bool on);
    // Every line to the terminal, not only notices, warnings and errors.
    static void setVerbose(bool on);
    // Extra receiver of every line (tests capture the log with it). Returns an id for removeSink.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static int addSink(Sink sink);
    static void removeSink(int id);

    // Writes out what is buffered.
    static void flush();
    // Called by the engine once a frame: writes out the buffer when it has waited long enough.
    static void endOfFrame();
};

}  // namespace sky
