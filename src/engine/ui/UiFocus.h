#pragma once
// The keyboard's and gamepad's hands on the screen (after the pointers, each
// frame): on the page that has the focus (FocusScope, the newest open one)
//   arrows / d-pad / stick   move the focus to the nearest button that way
//   Tab, Shift+Tab           next / previous button in the page's order
//   Enter / A                press the focused button (a whole click)
// and anywhere
//   Escape / B / Back        the newest open page's back action (BackKeyAction)
// The focused button is drawn with a frame around it. Without an open page
// the keys are left to the game (the arrows tilt the aeroplane in flight).
#include "engine/scene/Engine.h"

namespace sky {

class Selectable;
class FocusScope;

class UiFocus : public EngineSystem {
public:
    static constexpr int kOrder = -39;  // right after the pointers

    const char* name() const override { return "ui focus"; }
    int order() const override { return kOrder; }
    void beginFrame() override;

    // The focused button, or null; drawn with a frame by the renderer.
    static Selectable* focused();
    // Engine use: the button is going away.
    static void forget(const Selectable* s);
    // Moves the focus to `s` (null clears it).
    static void setFocused(Selectable* s);

    enum class Direction { Up, Down, Left, Right };
    // The nearest of `candidates` from `from` in `dir` (by screen centres), or null.
    static Selectable* neighbour(const Selectable* from, Direction dir,
                                 const std::vector<Selectable*>& candidates);

private:
    FocusScope* scope_ = nullptr;
};

}  // namespace sky
