/*
 * Registers a log sink for the object's lifetime and keeps the text and level of each line in
 * parallel vectors, so a test can count exact messages afterwards.
 */
#pragma once
// Collects log lines for the life of the object.
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace sky::test {

class LogCapture {
public:
    LogCapture() {
        id_ = Log::addSink([this](LogLevel level, std::string_view text) {
            lines.emplace_back(text);
            levels.push_back(level);
        });
    }
    ~LogCapture() { Log::removeSink(id_); }
    // The sink holds this object's address, and a copy would remove the same sink id again.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count(std::string_view text) const {
        int n = 0;
        for (const auto& l : lines) n += l == text;
        return n;
    }
    void clear() {
        lines.clear();
        levels.clear();
    }

    std::vector<std::string> lines;
    std::vector<LogLevel> levels;

private:
    int id_ = 0;
};

}  // namespace sky::test
