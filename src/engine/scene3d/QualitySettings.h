#pragma once
// Process-wide display settings the game sets and the renderer and platform
// layer read: the quality level (0 low, 1 medium, 2 high), the shadow mode,
// whether the screen may sleep, full-screen mode, and the device's memory
// (read by the game to pick a quality level; the platform layer or a test sets it).
#include <string>
#include <vector>

namespace sky {

class QualitySettings {
public:
    static constexpr int kLevels = 3;
    static constexpr int kDefaultMemoryMb = 4096;
    enum class Shadows { Disable, HardOnly };

    static int GetQualityLevel();
    // Clamped to 0..2. The renderer applies it next frame either way; the flag
    // is kept for it (expensive changes such as anti-aliasing may wait).
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static bool expensiveChangesApplied();
    static const std::vector<std::string>& names();  // "Low", "Medium", "High"

    static Shadows shadows();
    static void setShadows(Shadows mode);

    static bool neverSleep();
    static void setNeverSleep(bool on);
    static bool fullScreen();
    static void setFullScreen(bool on);

    static int systemMemorySize();                   // MB
    static void setSystemMemorySize(int megabytes);  // below 1 is refused with a logged error

    // Back to the defaults: level 2, hard shadows, may sleep, windowed, 4096 MB.
    static void reset();
};

}  // namespace sky
