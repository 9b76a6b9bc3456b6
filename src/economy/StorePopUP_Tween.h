#pragma once
// The store pop-up over the hangar: its frame grows in to 0.7 and its
// contents to full size; closing shrinks them all away and either closes the
// hangar too (an odd State, for controls that lead to another page) or
// hands the page back to the hangar (an even one). Either way the hangar's
// camera rig is switched on again.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class StorePopUP_Tween : public Component {
public:
    static StorePopUP_Tween* myScript;

    std::vector<GameObject*> Objs;  // 0: the frame; then its contents
    GameObject* Page = nullptr;     // the pop-up's root: open while it is

    void PopUp_In();
    void PopUp_Out(int State);
    void closed();  // the shrink has ended

    static void Describe(TypeInfo<StorePopUP_Tween>& t);
};

}  // namespace sky
