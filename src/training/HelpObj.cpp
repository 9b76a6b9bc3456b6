/*
 * Turns the aeroplane's first entry into a volume into one call on the current HelpManager, then
 * hides the mesh for the kinds that ask for it.
 */
#include "training/HelpObj.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Partner.h"
#include "engine/scene3d/MeshRenderer.h"
#include "training/HelpManager.h"

namespace sky {

void HelpObj::Describe(TypeInfo<HelpObj>& t) {
    t.field("Is_OnlyOnce", &HelpObj::Is_OnlyOnce)
        .field("WaitHelp", &HelpObj::WaitHelp)
        .field("CollectHelp", &HelpObj::CollectHelp)
        .field("CheckpointHelp", &HelpObj::CheckpointHelp)
        .field("Speedhelp", &HelpObj::Speedhelp)
        .field("landingOffhelp", &HelpObj::landingOffhelp);
}

// Switches off the renderer alone. The collider stays, so it is Is_OnlyOnce that prevents a second
// hint.
void HelpObj::hideVolume() {
    if (auto* r = GetComponent<MeshRenderer>()) r->setEnabled(false);
    Log::info("comingtimes");
}

void HelpObj::OnTriggerEnter(Collider* other) {
    if (!Is_OnlyOnce || !other || !other->CompareTag("Body")) return;
    // Cleared before the manager is looked up: a pass without a HelpManager uses the volume up as
    // well.
    Is_OnlyOnce = false;
    HelpManager* help = HelpManager::myScript;
    // Wait and collect volumes keep their mesh, unlike the kinds below.
    if (WaitHelp) {
        if (help) help->OnWait_Help();
    } else if (CollectHelp) {
        if (help) help->OnCollect_Help();
    } else if (CheckpointHelp) {
        if (help) help->OnCheckPoint_help();
        hideVolume();
    } else if (Speedhelp) {
        if (help) help->OnLanding_Help();
        hideVolume();
    } else if (landingOffhelp) {
        if (help) help->OFFLanding_Help();
        hideVolume();
    } else {
        if (help) help->On_Tilt();
        hideVolume();
    }
}

SKY_COMPONENT(HelpObj)

}  // namespace sky
