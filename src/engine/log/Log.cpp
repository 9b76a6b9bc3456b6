#include "engine/log/Log.h"

#include <cstdio>
#include <map>

namespace sky {
namespace {
struct LogState {
    LogLevel minLevel = LogLevel::Debug;
    bool toStderr = true;
    std::FILE* file = nullptr;
    std::map<int, Log::Sink> sinks;
    int nextSinkId = 1;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (level < s.minLevel) return;
    if (s.toStderr) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(text.data(), 1, text.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

void Log::setMinLevel(LogLevel level) { state().minLevel = level; }
void Log::setStderr(bool on) { state().toStderr = on; }

bool Log::setFile(const std::string& path) {
    LogState& s = state();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    int id = s.nextSinkId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}
void Log::removeSink(int id) { state().sinks.erase(id); }

}  // namespace sky
