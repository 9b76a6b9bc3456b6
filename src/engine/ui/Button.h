#pragma once
// A screen button. A click is a press and a release by the same finger on
// this same button; its onClick is a bound call, e.g.
//   {"type": "Button", "onClick": {"target": "LevelManager", "call": "StartBusScene"}}
// with an optional "arg" (int, float, string, bool or an object path).
#include "engine/ui/Selectable.h"

namespace sky {

class Button : public Selectable {
public:
    OperationCall onClick;

    void pointerClick() override;
    // A whole click at once, as if a finger came down and lifted: onDown,
    // onUp, onClick. False (nothing happens) when the button cannot be
    // touched now: inactive, switched off, not interactable or already held.
    bool Press();

    static void Describe(TypeInfo<Button>& t);
};

}  // namespace sky
