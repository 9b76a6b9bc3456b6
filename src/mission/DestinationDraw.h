#pragma once
// The route line: every frame point i of LineObj goes to the world position
// of DestinationPoints[i], so the line runs through the destinations in
// order and follows them when they move.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class LineRenderer;

class DestinationDraw : public Component {
public:
    std::vector<GameObject*> DestinationPoints;
    LineRenderer* LineObj = nullptr;

    void Update() override;

    static void Describe(TypeInfo<DestinationDraw>& t);
};

}  // namespace sky
