#pragma once
// The mid-station pop-up: once the aeroplane has stopped at a mid-station it
// names the next destination and holds the wheel brakes; its continue
// control resumes the journey with a new boarding scene. Put it on an object
// that stays active (the pop-up itself is Mobj), so the level run's delayed
// OpenMidComplete reaches it.
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class MidStationHandler : public Component {
public:
    static MidStationHandler* mee;
    // The mid-station just reached; kept for the whole run of the game.
    static std::string NextStation;

    Text* NextStation_txt = nullptr;  // the pop-up's message
    GameObject* Mobj = nullptr;       // the pop-up

    void Start() override;
    void OpenMidComplete();
    void ContinueJourney();

    static void Describe(TypeInfo<MidStationHandler>& t);
};

}  // namespace sky
