/*
 * Scrolls the texture of the MeshRenderer on the same object, with an offset worked out from the
 * clock in each update.
 */
#include "mission/ArrowPanelAnimation.h"

#include "engine/scene/GameObject.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/time/Time.h"

namespace sky {

void ArrowPanelAnimation::Describe(TypeInfo<ArrowPanelAnimation>& t) {
    t.field("StartAnimation", &ArrowPanelAnimation::StartAnimation)
        .field("AnimationSpeed", &ArrowPanelAnimation::AnimationSpeed)
        .field("ToLeft", &ArrowPanelAnimation::ToLeft)
        .field("backward", &ArrowPanelAnimation::backward)
        .field("front", &ArrowPanelAnimation::front)
        .field("offset", &ArrowPanelAnimation::offset)
        .field("indexValue", &ArrowPanelAnimation::indexValue);
}

void ArrowPanelAnimation::Update() {
    offset = Time::time() * AnimationSpeed;
    if (offset >= 10 || offset <= -10) offset = 0;
    auto* r = GetComponent<MeshRenderer>();
    if (!r) return;
    // One axis moves and the other keeps its value. At 2 s with a speed of 0.5 the offset is 1, so
    // ToLeft gives x = -1 when front is off, and backward gives y = -1 when it is on.
    if (front)
        r->mainTextureOffset = Vector2(r->mainTextureOffset.x, backward ? -offset : offset);
    else
        r->mainTextureOffset = Vector2(ToLeft ? -offset : offset, r->mainTextureOffset.y);
}

SKY_COMPONENT(ArrowPanelAnimation)

}  // namespace sky
