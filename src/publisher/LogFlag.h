#pragma once
// Flags in the publisher layer's log lines read "True" and "False", as the
// lines that scenarios follow have always read.
namespace sky {

inline const char* logFlag(bool on) {
    return on ? "True" : "False";
}

}  // namespace sky
