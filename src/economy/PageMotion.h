#pragma once
// The moves the store and bonus pages are made of: a slide along the local
// x (or y) axis, a local scale, and a fade through the element's
// AlphaScript, each 0.5 s-style tween with the eases these pages use.
// Missing elements are skipped.
#include "engine/scene/GameObject.h"
#include "shared/Ease.h"

namespace sky {

class PageMotion {
public:
    static void slideX(GameObject* o, float x, float delay = 0, float seconds = 0.5f);
    static void slideY(GameObject* o, float y, float delay = 0, float seconds = 0.5f);
    // Local x and y scale to `to` (z kept).
    static void scaleXY(GameObject* o, float to, float seconds);
    // Fades through the object's AlphaScript; false when it has none.
    static bool fade(GameObject* o, float alpha, float seconds, float delay);
    // Fades with the fader's own duration and delay.
    static bool fadeAsConfigured(GameObject* o, float alpha);
    static void buttonSound();
};

}  // namespace sky
