#include "mission/ScrollingUVs.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/time/Time.h"

namespace sky {

void ScrollingUVs::Describe(TypeInfo<ScrollingUVs>& t) {
    t.field("materialIndex", &ScrollingUVs::materialIndex)
        .field("uvAnimationRate", &ScrollingUVs::uvAnimationRate)
        .field("textureName", &ScrollingUVs::textureName)
        .field("ScrollBump", &ScrollingUVs::ScrollBump)
        .field("bumpName", &ScrollingUVs::bumpName)
        .field("uvOffset", &ScrollingUVs::uvOffset);
}

void ScrollingUVs::LateUpdate() {
    uvOffset = uvOffset + uvAnimationRate * Time::deltaTime();
    // A texture repeats every whole unit: kept small, the offset never loses
    // its precision however long the scene runs.
    uvOffset = Vector2(uvOffset.x - std::floor(uvOffset.x), uvOffset.y - std::floor(uvOffset.y));
    auto* r = GetComponent<MeshRenderer>();
    if (r && r->enabled()) r->mainTextureOffset = uvOffset;
}

SKY_COMPONENT(ScrollingUVs)

}  // namespace sky
