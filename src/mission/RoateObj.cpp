/*
 * Applies the same small turn every Update, whatever the frame time.
 */
#include "mission/RoateObj.h"

#include "engine/scene/GameObject.h"

namespace sky {

void RoateObj::Update() {
    transform()->Rotate(step_.of(Vector3(-5, 0, 0)));
}

SKY_COMPONENT(RoateObj)

}  // namespace sky
