/*
 * Keeps its object facing LookObj once the frame's updates are done, and can move the tracked
 * objects to a second pair of places.
 */
#include "cameras/FollowCameraBus.h"

#include "engine/log/Log.h"

namespace sky {

void FollowCameraBus::LateUpdate() {
    if (LookObj) transform()->LookAt(LookObj->transform()->position());
}

void FollowCameraBus::ChangeTarget() {
    // All four are checked before anything moves, so a missing one leaves the scene as it was.
    if (!targetObj || !targetObj2 || !LookObj || !LookObj2) {
        Log::error("FollowCameraBus on '" + gameObject()->name() +
                   "': ChangeTarget needs targetObj, targetObj2, "
                   "LookObj and LookObj2");
        return;
    }
    targetObj2->transform()->SetParent(targetObj->transform()->parent(), true);
    targetObj->transform()->setPosition(targetObj2->transform()->position());
    // LookObj itself moves instead of being swapped, so LateUpdate goes on using the same
    // reference.
    LookObj->transform()->setPosition(LookObj2->transform()->position());
}

void FollowCameraBus::Describe(TypeInfo<FollowCameraBus>& t) {
    t.field("targetObj", &FollowCameraBus::targetObj)
        .field("LookObj", &FollowCameraBus::LookObj)
        .field("targetObj2", &FollowCameraBus::targetObj2)
        .field("LookObj2", &FollowCameraBus::LookObj2)
        .operation("ChangeTarget", &FollowCameraBus::ChangeTarget);
}

SKY_COMPONENT(FollowCameraBus)

}  // namespace sky
