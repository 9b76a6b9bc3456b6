#pragma once
// The throttle lever: a screen scroll bar (value 0..1) whose value-changed
// event calls HandleInput. It writes the virtual axis `axis` ("Vertical",
// which the pilot reads as a rate of throttle change):
//
//   lever   0     0.1   0.5   0.6 .. 1
//   axis   -0.2   0     0.8   1 .. 1.8 (the pilot clamps to 1: full rate up)
//
// The scroll bar sits on the same object; the level controller reaches the
// lever by that object (it sets the value and IsEngineDamaged).
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Scrollbar;

class InputAxisScrollbar : public Component {
public:
    std::string axis;              // virtual axis written
    bool IsEngineDamaged = false;  // when set the lever writes nothing

    void Awake() override;
    // The lever moved to `value` (0..1).
    void HandleInput(float value);

    // The scroll bar on this object, or null.
    Scrollbar* scrollbar() const;

    static void Describe(TypeInfo<InputAxisScrollbar>& t);
};

}  // namespace sky
