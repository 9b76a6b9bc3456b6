/*
 * Converts between KeyCode values and their script names through one table indexed by the enum's
 * numeric value.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace sky {
namespace {
// The order must match the enum in KeyCode.h entry by entry: "A" stands at index 16, as KeyCode::A
// does. A key added in one place needs its name at the same position here.
constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kNames = {
    "None",      "Escape",    "Return",     "Space",     "Backspace",  "Tab",         "UpArrow",
    "DownArrow", "LeftArrow", "RightArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",  "A",          "B",         "C",          "D",           "E",
    "F",         "G",         "H",          "I",         "J",          "K",           "L",
    "M",         "N",         "O",          "P",         "Q",          "R",           "S",
    "T",         "U",         "V",          "W",         "X",          "Y",           "Z",
    "Alpha0",    "Alpha1",    "Alpha2",     "Alpha3",    "Alpha4",     "Alpha5",      "Alpha6",
    "Alpha7",    "Alpha8",    "Alpha9",     "F1",        "F2",         "F3",          "F4",
    "F5",        "F6",        "F7",         "F8",        "F9",         "F10",         "F11",
    "F12",
};
}  // namespace

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    // Starts at 1 so that "None" does not count as a key. Matching is exact, so "escape" gives
    // nullopt.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

std::string_view keyCodeName(KeyCode key) {
    // A negative value turns into a huge index, so one comparison catches both ends; Count also
    // gives "None".
    auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view("None");
}

}  // namespace sky
