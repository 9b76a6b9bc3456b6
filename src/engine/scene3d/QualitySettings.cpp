/*
 * Keeps one settings record for the whole process, which static getters read and setters
 * overwrite. Storing a value is all a setter does; it takes effect when a reader next asks for it.
 * The quality level and memory size are checked on the way in, and the other values are kept as
 * given.
 */
#include "engine/scene3d/QualitySettings.h"

#include "engine/log/Log.h"

namespace sky {
namespace {
struct Settings {
    int level = QualitySettings::kLevels - 1;
    bool expensiveApplied = true;
    QualitySettings::Shadows shadows = QualitySettings::Shadows::HardOnly;
    bool neverSleep = false;
    bool fullScreen = false;
    int memoryMb = QualitySettings::kDefaultMemoryMb;
};
Settings& settings() {
    static Settings s;
    return s;
}
}  // namespace

int QualitySettings::GetQualityLevel() {
    return settings().level;
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    // Out-of-range levels go to the nearest end: with three levels, -4 becomes 0 and 7 becomes 2,
    // so the stored level always indexes names().
    settings().level = level < 0 ? 0 : (level >= kLevels ? kLevels - 1 : level);
    settings().expensiveApplied = applyExpensiveChanges;
}

bool QualitySettings::expensiveChangesApplied() {
    return settings().expensiveApplied;
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = {"Low", "Medium", "High"};
    return n;
}

QualitySettings::Shadows QualitySettings::shadows() {
    return settings().shadows;
}
void QualitySettings::setShadows(Shadows mode) {
    settings().shadows = mode;
}
bool QualitySettings::neverSleep() {
    return settings().neverSleep;
}
void QualitySettings::setNeverSleep(bool on) {
    settings().neverSleep = on;
}
bool QualitySettings::fullScreen() {
    return settings().fullScreen;
}
void QualitySettings::setFullScreen(bool on) {
    settings().fullScreen = on;
}
int QualitySettings::systemMemorySize() {
    return settings().memoryMb;
}

void QualitySettings::setSystemMemorySize(int megabytes) {
    if (megabytes < 1) {
        Log::error("QualitySettings: refused a memory size of " + std::to_string(megabytes) + " MB");
        // A refused size leaves the earlier one in place.
        return;
    }
    settings().memoryMb = megabytes;
}

void QualitySettings::reset() {
    // The defaults come from the initialisers in Settings, so a field added there is reset too.
    settings() = Settings{};
}

}  // namespace sky
