/*
 * Start fixes two world end points and Update places the object between them from the game clock,
 * so the position depends on the time, not on the last frame.
 */
#include "mission/pingPongMove.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "shared/Mathf.h"

namespace sky {

void pingPongMove::Describe(TypeInfo<pingPongMove>& t) {
    t.field("speed", &pingPongMove::speed)
        .field("factor", &pingPongMove::factor)
        .field("startPos", &pingPongMove::startPos)
        .field("endPos", &pingPongMove::endPos)
        .field("isTriggerControled", &pingPongMove::isTriggerControled);
}

void pingPongMove::Start() {
    const Vector3 here = transform()->position();
    a_ = here + startPos;
    b_ = here + endPos;
}

void pingPongMove::Update() {
    if (isTriggerControled) return;
    // With factor 2 and a sine of 0.5, f is (1 + 1) / 2 = 1, already at B.
    const float f = (std::sin(speed * Time::time()) * factor + 1.0f) * 0.5f;
    transform()->setPosition(Vector3::Lerp(a_, b_, Mathf::Clamp01(f)));
}

SKY_COMPONENT(pingPongMove)

}  // namespace sky
