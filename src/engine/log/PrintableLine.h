#pragma once
// Error lines quote what came from outside (an argument, a name in a file);
// a newline or another control character in it must not break the one line
// apart or reach the terminal raw, so those are written as escapes.
#include <cstdio>
#include <string>
#include <string_view>

namespace sky {

inline std::string printableLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace sky
