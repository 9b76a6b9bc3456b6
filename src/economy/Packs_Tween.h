#pragma once
// The packs page. Opening it closes whatever menu page is open and remembers
// which (OutCount); closing it reopens that page:
//
//   page record when opened   closed with            OutCount   reopened with
//   Menu                      Menu_Out               1          Menu_In
//   Options                   Opt_Out                3          Opt_In
//   Store                     Store_Out              2          Store_In
//   Phase1 / Phase2 / Phase3  Phase_Out              4 / 5 / 6  Phase_In(1 / 2 / 3)
//   Flights, StorePopUp       Upgrade_Out            7          Upgrade_In
//   anything else             nothing                unchanged  as remembered
//
// OutCount starts at 0 (reopens the main page) and is kept from one closing
// to the next opening. What the page sells is AeroplanePacks.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Packs_Tween : public Component {
public:
    static constexpr float kSlideSeconds = 0.5f;

    static Packs_Tween* myScript;

    GameObject* Btn_Back = nullptr;
    GameObject* Ttl_Packs = nullptr;  // with an AlphaScript
    GameObject* Btn_Mg = nullptr;     // more games
    std::vector<GameObject*> Panels;  // five
    int OutCount = 0;
    GameObject* Page = nullptr;  // the page's root: open while the page is

    void Packs_In();
    void Packs_Out();
    void closed();  // the elements have slid away

    static void Describe(TypeInfo<Packs_Tween>& t);

private:
    void closeOpenPage();
    void reopen();
};

}  // namespace sky
