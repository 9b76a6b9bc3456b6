#pragma once
// The frame-time read-out: a smoothed frame time (each frame a tenth of the
// way to the latest, on the real clock, so a pause does not read zero) shown
// as "16.7 ms (60 fps)".
#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class FPSDisplay : public Component {
public:
    float deltaTime = 0;  // seconds, smoothed
    float msec = 0;
    float fps = 0;
    Text* Fpstxtt = nullptr;

    void Update() override;
    // The read-out for a smoothed frame time in seconds.
    static void format(float seconds, char* out, std::size_t size);

    static void Describe(TypeInfo<FPSDisplay>& t);
};

}  // namespace sky
