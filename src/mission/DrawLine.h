#pragma once
// A four-point line (a tow rope, a cable): every frame points 0 to 3 of
// `line` go to the world positions of cubeBottom, MiddleBottom, TopBottom
// and Top2Bottom.
#include "engine/scene/TypeInfo.h"

namespace sky {

class LineRenderer;

class DrawLine : public Component {
public:
    GameObject* cubeBottom = nullptr;
    GameObject* MiddleBottom = nullptr;
    GameObject* TopBottom = nullptr;
    GameObject* Top2Bottom = nullptr;
    LineRenderer* line = nullptr;

    void Update() override;

    static void Describe(TypeInfo<DrawLine>& t);
};

}  // namespace sky
