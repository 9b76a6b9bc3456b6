/*
 * Sends one target alpha to the fader of each listed element: PlayArea_Out asks for 0, PlayArea_In
 * for 1, both through fadeTo. No state is kept between calls, so neither has to come before the
 * other.
 */
#include "mission/PlayArea_Tween.h"

#include "core/AlphaScript.h"

namespace sky {

PlayArea_Tween* PlayArea_Tween::myScript = nullptr;

void PlayArea_Tween::Describe(TypeInfo<PlayArea_Tween>& t) {
    t.field("PlayAreaObjs", &PlayArea_Tween::PlayAreaObjs)
        .operation("PlayArea_Out", &PlayArea_Tween::PlayArea_Out)
        .operation("PlayArea_In", &PlayArea_Tween::PlayArea_In)
        .instance(&PlayArea_Tween::myScript);
}

void PlayArea_Tween::PlayArea_Out() {
    fadeTo(0.0f);
}

void PlayArea_Tween::PlayArea_In() {
    fadeTo(1.0f);
}

void PlayArea_Tween::fadeTo(float alpha) {
    for (GameObject* element : PlayAreaObjs) {
        // An element without a fader (or an empty slot) is left as it is.
        AlphaScript* fader =
            element && !element->isDestroyed() ? element->GetComponent<AlphaScript>() : nullptr;
        if (!fader) continue;
        // Target and duration are set first, because AlphFade takes no arguments and starts the
        // fade from these fields.
        fader->AlphaValue = alpha;
        fader->TimeInSec = kFadeTime;
        fader->AlphFade();
    }
}

SKY_COMPONENT(PlayArea_Tween)

}  // namespace sky
