#pragma once
// Scrolls the arrows painted on a panel: the texture offset runs with game
// time × AnimationSpeed (held within ±10), vertically with `front` (down
// when `backward`), else horizontally (to the left when ToLeft); the other
// axis keeps the renderer's own offset.
#include "engine/scene/TypeInfo.h"

namespace sky {

class ArrowPanelAnimation : public Component {
public:
    bool StartAnimation = true;  // kept for scenes; it always runs
    float AnimationSpeed = 1;
    bool ToLeft = false;
    bool backward = false;
    bool front = false;
    float offset = 0;
    int indexValue = 0;  // material index; this engine's renderers have one

    void Update() override;

    static void Describe(TypeInfo<ArrowPanelAnimation>& t);
};

}  // namespace sky
