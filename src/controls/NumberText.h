#pragma once
// Numbers as the read-outs and log lines show them: the shortest text that
// reads back as the same float ("0.5", "-1", "0.8000001").
#include <charconv>
#include <string>

namespace sky {

struct NumberText {
    static std::string of(float v) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    }
};

}  // namespace sky
