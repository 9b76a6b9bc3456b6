#include "mission/DestinationDraw.h"

#include "engine/scene/GameObject.h"
#include "engine/scene3d/LineRenderer.h"

namespace sky {

void DestinationDraw::Describe(TypeInfo<DestinationDraw>& t) {
    t.field("DestinationPoints", &DestinationDraw::DestinationPoints)
        .field("LineObj", &DestinationDraw::LineObj);
}

void DestinationDraw::Update() {
    if (!LineObj) return;
    const int n = static_cast<int>(DestinationPoints.size());
    // A line set up with too few points grows once, rather than losing the
    // last destinations (or logging an error every frame).
    if (LineObj->positionCount() < n) LineObj->setPositionCount(n);
    for (int i = 0; i < n; ++i)
        if (const GameObject* p = DestinationPoints[static_cast<std::size_t>(i)])
            LineObj->SetPosition(i, p->transform()->position());
}

SKY_COMPONENT(DestinationDraw)

}  // namespace sky
