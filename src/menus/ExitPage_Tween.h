#pragma once
// The exit confirmation: its elements grow in (0.5 s) and shrink away
// (0.25 s). Confirming quits through Application::Quit, the same way out as
// the window's close button and Ctrl+Q.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class ExitPage_Tween : public Component {
public:
    static ExitPage_Tween* myScript;

    std::vector<GameObject*> Objs;
    GameObject* Page = nullptr;  // the page's root: open while the page is

    void Exit_In();
    void Exit_Out();
    void Call_Quit();
    void closed();  // the shrink has ended

    static void Describe(TypeInfo<ExitPage_Tween>& t);
};

}  // namespace sky
