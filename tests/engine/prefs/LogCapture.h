/*
 * Keeps log lines in memory through a sink added on construction and removed on destruction, so
 * that a test can ask for the lines of one level.
 */
#pragma once
// Records every log line written while it is alive.
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"

namespace sky::test {

class LogCapture {
public:
    LogCapture() {
        id_ =
            Log::addSink([this](LogLevel level, std::string_view text) { lines_.emplace_back(level, text); });
    }
    ~LogCapture() { Log::removeSink(id_); }
    // The sink captures this object's address and id_ stands for one registration, so a copy would
    // remove the same sink a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> at(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& [l, text] : lines_)
            if (l == level) out.push_back(text);
        return out;
    }
    std::vector<std::string> errors() const { return at(LogLevel::Error); }
    std::vector<std::string> warnings() const { return at(LogLevel::Warning); }

private:
    int id_ = 0;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace sky::test
