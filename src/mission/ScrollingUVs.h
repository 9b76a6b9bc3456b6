#pragma once
// Moves a texture across its surface (water, clouds, a conveyor): after the
// frame's updates uvOffset grows by uvAnimationRate per second of game time
// and, while the renderer is on, becomes its texture offset.
#include <string>

#include "engine/scene/TypeInfo.h"
#include "shared/Vector2.h"

namespace sky {

class ScrollingUVs : public Component {
public:
    int materialIndex = 0;  // this engine's renderers have one material
    Vector2 uvAnimationRate{1, 0};
    std::string textureName = "_MainTex";
    bool ScrollBump = false;  // kept for scenes; no bump maps here
    std::string bumpName = "_BumpMap";
    Vector2 uvOffset;

    void LateUpdate() override;

    static void Describe(TypeInfo<ScrollingUVs>& t);
};

}  // namespace sky
