#pragma once
// A touch button bound to one virtual input. The screen button's press and
// release events call these operations (scene wiring), e.g. "Fire1" for the
// air brakes, or "Horizontal" set to -1 / 0 / +1 by a pair of yaw buttons.
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class ButtonHandler : public Component {
public:
    static ButtonHandler* myScript;

    std::string Name;  // the virtual button or axis

    void SetDownState();
    void SetUpState();
    void SetAxisPositiveState();
    void SetAxisNeutralState();
    void SetAxisNegativeState();

    static void Describe(TypeInfo<ButtonHandler>& t);
};

}  // namespace sky
