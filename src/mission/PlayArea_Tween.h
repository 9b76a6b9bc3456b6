#pragma once
// Fades the in-flight overlay (controls, read-outs) out when a run ends, and
// back in on request. Each element of PlayAreaObjs carries its own fader
// (AlphaScript); its Delay stays as the scene set it. The level manager also
// moves element 7's parent off screen at completion, so a gameplay overlay
// lists at least 8 elements.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class PlayArea_Tween : public Component {
public:
    static PlayArea_Tween* myScript;

    std::vector<GameObject*> PlayAreaObjs;

    static constexpr float kFadeTime = 0.5f;  // seconds

    void PlayArea_Out();
    void PlayArea_In();

    static void Describe(TypeInfo<PlayArea_Tween>& t);

private:
    void fadeTo(float alpha);
};

}  // namespace sky
