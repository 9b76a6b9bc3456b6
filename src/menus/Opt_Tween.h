#pragma once
// The options page: shown over the page it was opened from. Its sound switch
// is Sound_RS (stored in "Sounds" and applied at once).
#include "engine/scene/TypeInfo.h"

namespace sky {

class Opt_Tween : public Component {
public:
    static Opt_Tween* myScript;

    GameObject* SettingPage = nullptr;

    void Opt_In();
    void Opt_Out();

    static void Describe(TypeInfo<Opt_Tween>& t);
};

}  // namespace sky
