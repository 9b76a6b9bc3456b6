/*
 * Sets SmokeObj active or inactive through two registered operations; with no SmokeObj assigned,
 * both do nothing and the rest of the component still works.
 */
#include "mission/SmokeCtrl.h"

#include "engine/scene/GameObject.h"

namespace sky {

SmokeCtrl* SmokeCtrl::myScript = nullptr;

void SmokeCtrl::Describe(TypeInfo<SmokeCtrl>& t) {
    t.field("SmokeObj", &SmokeCtrl::SmokeObj)
        .operation("OnSmoke", &SmokeCtrl::OnSmoke)
        .operation("OffSmoke", &SmokeCtrl::OffSmoke)
        .instance(&SmokeCtrl::myScript);
}

void SmokeCtrl::OnSmoke() {
    if (SmokeObj) SmokeObj->SetActive(true);
}

void SmokeCtrl::OffSmoke() {
    if (SmokeObj) SmokeObj->SetActive(false);
}

SKY_COMPONENT(SmokeCtrl)

}  // namespace sky
