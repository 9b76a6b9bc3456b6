#pragma once
// The hangar page: fifteen aeroplane slots stepped through with next and
// back (the arrows dim at the ends), the hangar camera flying from one
// aeroplane to the next and each slot's details panel sliding in. Opening
// the hangar before the training flight has been flown starts that flight
// instead.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Image;

class Upgrade_Tween : public Component {
public:
    static constexpr int kSlots = 15;
    static constexpr float kPanelShown = -467, kPanelLeft = -1700, kPanelRight = 1700;

    static Upgrade_Tween* myScript;

    std::vector<GameObject*> Planes;        // slot objects; child 0 marks the camera's place
    std::vector<GameObject*> PlaneDetails;  // details panel of each slot
    Image* Btn_BackA = nullptr;
    Image* Btn_NextA = nullptr;
    GameObject* UpgradePage = nullptr;
    int PlaneCount = 1;  // the slot shown, 1..15

    void Upgrade_In();
    void Upgrade_Out();
    void MoveNext();
    void MoveBack();
    // The hangar's back control: back to the main page.
    void BackToMenu();

    static void Describe(TypeInfo<Upgrade_Tween>& t);

private:
    void showSlot(int index);  // camera and panel for slot index (0-based)
    void dimArrows();
};

}  // namespace sky
