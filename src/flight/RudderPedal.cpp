/*
 * Places the pedal afresh each frame from the position saved in Start, so offsets don't add up; at
 * 0.1 m, an input of -0.5 moves it 5 cm backwards along the unit axis.
 */
#include "flight/RudderPedal.h"

#include "engine/scene/Transform.h"

namespace sky {

void RudderPedal::Start() {
    TranslateAxis = TranslateAxis.normalized();
    InitialPosition = transform()->localPosition();
}

void RudderPedal::Update() {
    transform()->setLocalPosition(InitialPosition +
                                  TranslateAxis * (Controller.GetAxisInput() * DeflectionMeters));
}

void RudderPedal::Describe(TypeInfo<RudderPedal>& t) {
    t.field("TranslateAxis", &RudderPedal::TranslateAxis)
        .field("DeflectionMeters", &RudderPedal::DeflectionMeters)
        .field("Controller", &RudderPedal::Controller);
}

SKY_COMPONENT(RudderPedal)

}  // namespace sky
