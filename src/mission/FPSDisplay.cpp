/*
 * Smooths the real frame time and writes it to a text as milliseconds and frames per second.
 */
#include "mission/FPSDisplay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace sky {

void FPSDisplay::Describe(TypeInfo<FPSDisplay>& t) {
    t.field("deltaTime", &FPSDisplay::deltaTime)
        .field("msec", &FPSDisplay::msec)
        .field("fps", &FPSDisplay::fps)
        .field("Fpstxtt", &FPSDisplay::Fpstxtt);
}

void FPSDisplay::format(float seconds, char* out, std::size_t size) {
    const float ms = seconds * 1000.0f;
    // A zero frame time reads as 0 fps instead of dividing by zero.
    const float perSecond = seconds > 0 ? 1.0f / seconds : 0.0f;
    std::snprintf(out, size, "%.1f ms (%.0f fps)", static_cast<double>(ms), static_cast<double>(perSecond));
}

void FPSDisplay::Update() {
    // With an average of 0.010 s, one frame of 0.110 s moves it only to 0.020 s. Starting from the
    // default 0, the figure climbs over the first frames.
    deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    msec = deltaTime * 1000.0f;
    fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    if (!Fpstxtt) return;
    char buf[48];
    format(deltaTime, buf, sizeof buf);
    // Written in place: the text keeps its buffer, so the read-out costs no allocation a frame.
    if (Fpstxtt->text != buf) Fpstxtt->text.assign(buf, std::strlen(buf));
}

SKY_COMPONENT(FPSDisplay)

}  // namespace sky
