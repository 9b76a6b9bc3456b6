/*
 * Keeps the screen's size and dpi in one static record that the Screen functions read and write.
 */
#include "engine/input/Screen.h"

#include <string>

#include "engine/log/Log.h"

namespace sky {
namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = 0;
};
ScreenState& state() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() {
    return state().width;
}
int Screen::height() {
    return state().height;
}

bool Screen::setSize(int width, int height) {
    // Both sides are checked before either is stored, so a refused size leaves the old one whole.
    if (width < 1 || height < 1) {
        Log::error("Screen: refused size " + std::to_string(width) + " x " + std::to_string(height));
        return false;
    }
    state().width = width;
    state().height = height;
    return true;
}

float Screen::dpi() {
    return state().dpi;
}
void Screen::setDpi(float dpi) {
    // Zero, negative and NaN values all become 0, meaning unknown.
    state().dpi = dpi > 0 ? dpi : 0;
}

}  // namespace sky
