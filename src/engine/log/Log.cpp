#include "engine/log/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace sky {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr std::size_t kFlushBytes = 8 * 1024;               // written at the frame's end past this
constexpr auto kFlushAge = std::chrono::milliseconds(250);  // or once the oldest line is this old

// One destination written with plain write(2) calls from a buffer of our own,
// so a fatal-signal handler can still write it out.
struct Output {
    int fd = -1;
    char bytes[kBufferBytes];
    std::size_t used = 0;
    Clock::time_point oldest{};

    void writeOut() {
        std::size_t done = 0;
        while (done < used) {
            const ssize_t n = ::write(fd, bytes + done, used - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // nowhere to write to: the lines are dropped
            done += static_cast<std::size_t>(n);
        }
        used = 0;
    }
    void append(std::string_view text) {
        if (fd < 0) return;
        if (used + text.size() + 1 > kBufferBytes) writeOut();
        if (used == 0) oldest = Clock::now();
        if (text.size() + 1 > kBufferBytes) {  // a huge line goes straight out
            std::size_t done = 0;
            while (done < text.size()) {
                const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return;
                done += static_cast<std::size_t>(n);
            }
            append("");
            return;
        }
        std::memcpy(bytes + used, text.data(), text.size());
        used += text.size();
        bytes[used++] = '\n';
    }
    bool due(Clock::time_point now) const {
        return used >= kFlushBytes || (used > 0 && now - oldest >= kFlushAge);
    }
};

struct LogState {
    std::mutex mutex;
    LogLevel minLevel = LogLevel::Debug;
    bool toStderr = true;
    bool verbose = false;
    Output terminal;
    Output file;
    std::map<int, Log::Sink> sinks;
    int nextSinkId = 1;

    LogState() { terminal.fd = STDERR_FILENO; }
    LogLevel terminalLevel() const { return verbose ? LogLevel::Debug : LogLevel::Notice; }
    void flushAll() {
        terminal.writeOut();
        if (file.fd >= 0) file.writeOut();
    }
};

// Never destroyed: objects torn down at exit may still log; what is buffered
// is written out by the exit handler.
LogState& state() {
    static LogState* s = [] {
        auto* made = new LogState;
        std::atexit([] { state().flushAll(); });
        return made;
    }();
    return *s;
}

// A process that dies of a fault still leaves its last lines behind.
void flushOnFatalSignal(int sig) {
    LogState& s = state();
    s.terminal.writeOut();
    if (s.file.fd >= 0) s.file.writeOut();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installFatalSignalFlush() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_DFL) std::signal(sig, flushOnFatalSignal);  // leave others' handlers alone
    }
}

}  // namespace

LogText& LogText::operator<<(std::string_view s) {
    const std::size_t n = std::min(s.size(), kCapacity - size_);
    std::memcpy(buf_ + size_, s.data(), n);
    size_ += n;
    return *this;
}

bool Log::wants(LogLevel level) {
    LogState& s = state();
    if (level < s.minLevel) return false;
    return (s.toStderr && level >= s.terminalLevel()) || s.file.fd >= 0 || !s.sinks.empty();
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (level < s.minLevel) return;
    {
        std::lock_guard lock(s.mutex);
        installFatalSignalFlush();
        if (s.toStderr && level >= s.terminalLevel()) {
            s.terminal.append(text);
            // What the player must see shows at once; chatty lines wait for the frame's end.
            if (level >= LogLevel::Notice) s.terminal.writeOut();
        }
        if (s.file.fd >= 0) {
            s.file.append(text);
            if (level >= LogLevel::Warning) s.file.writeOut();
        }
    }
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

void Log::flush() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.flushAll();
}

void Log::endOfFrame() {
    LogState& s = state();
    if (s.terminal.used == 0 && s.file.used == 0) return;
    std::lock_guard lock(s.mutex);
    const Clock::time_point now = Clock::now();
    if (s.terminal.due(now)) s.terminal.writeOut();
    if (s.file.fd >= 0 && s.file.due(now)) s.file.writeOut();
}

void Log::setMinLevel(LogLevel level) {
    state().minLevel = level;
}

void Log::setStderr(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.terminal.writeOut();
    s.toStderr = on;
}

void Log::setVerbose(bool on) {
    state().verbose = on;
}

bool Log::setFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.fd >= 0) {
        s.file.writeOut();
        ::close(s.file.fd);
    }
    s.file.fd = -1;
    s.file.used = 0;
    if (path.empty()) return true;
    s.file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return s.file.fd >= 0;
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    int id = s.nextSinkId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}
void Log::removeSink(int id) {
    state().sinks.erase(id);
}

}  // namespace sky
