/*
 * Handles a stop between two legs of a flight. OpenMidComplete shows the panel and sets the brake
 * flag, and ContinueJourney hides the panel and hands control back to LevelManager. NextStation is
 * shared by the whole process and must be set before the panel opens.
 */
#include "core/MidStationHandler.h"

#include "controls/BreakLogic.h"
#include "core/AdPageEvent.h"
#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"

namespace sky {

MidStationHandler* MidStationHandler::mee = nullptr;
std::string MidStationHandler::NextStation;

void MidStationHandler::Describe(TypeInfo<MidStationHandler>& t) {
    // NextStation is process-wide; shown here so dumps and scripts can read it.
    t.property<std::string>(
         "NextStation", [](const MidStationHandler&) { return NextStation; },
         [](MidStationHandler&, const std::string& v) { NextStation = v; })
        .field("NextStation_txt", &MidStationHandler::NextStation_txt)
        .field("Mobj", &MidStationHandler::Mobj)
        .operation("OpenMidComplete", &MidStationHandler::OpenMidComplete)
        .operation("ContinueJourney", &MidStationHandler::ContinueJourney)
        .instance(&MidStationHandler::mee);
}

void MidStationHandler::Start() {
    mee = this;
}

void MidStationHandler::OpenMidComplete() {
    if (Mobj) Mobj->SetActive(true);
    // The name is read at this moment, so a later change to NextStation does not reach the open
    // panel.
    if (NextStation_txt) NextStation_txt->text = "Next Destination is " + NextStation;
    if (BreakLogic::myScript) BreakLogic::myScript->Is_Breaks = true;
    AdPageEvent::RunActions(AdPageEvent::PageType::PreLF, PlayerPrefs::GetInt(MyGamePrefs::Selected_Level));
}

void MidStationHandler::ContinueJourney() {
    // Set before StartNextBusScene, so the flag already stands when that call runs.
    LevelManager::ISDestinTemp = true;
    if (Mobj) Mobj->SetActive(false);
    if (LevelManager::myScript) LevelManager::myScript->StartNextBusScene();
}

SKY_COMPONENT(MidStationHandler)

}  // namespace sky
