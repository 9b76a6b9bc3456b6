#pragma once
// What buttons, sliders and scroll bars share: the interactable switch, the
// press and release events bound in the scene, and the colour tint of the
// graphic they drive (normal, pressed, or disabled when not interactable).
//
// The screen's event system (UiSystem) calls the pointer hooks: a touch that
// comes down on the element presses it (onDown), moving it drags, lifting
// it releases it (onUp). A selectable that is switched off, deactivated or
// destroyed while held is let go without events.
//
// The tint changes when the state does (interactable, pressed, enabled, a
// canvas group above, the hierarchy), not every frame; the colours are read
// at those moments.
#include "engine/scene/Operations.h"
#include "engine/scene/TypeInfo.h"
#include "engine/ui/Graphic.h"

namespace sky {

class UiRect;

class Selectable : public Component {
public:
    // The graphic tinted: on this object or below it; the one on this object when not set.
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    OperationCall onDown;
    OperationCall onUp;

    ~Selectable() override;

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Interactable, active and enabled, and no canvas group above locks it.
    bool isInteractableHere() const;
    bool isPressed() const { return pressed_; }
    Color currentTint() const;

    // Pointer hooks (UiSystem). Positions are screen pixels.
    virtual void pointerDown(Vector2 pixel) { press(); }
    virtual void pointerDrag(Vector2 pixel) {}
    virtual void pointerUp(Vector2 pixel) { release(); }
    virtual void pointerClick() {}

    // As a finger that comes down and stays: onDown now. False (nothing
    // happens) when it cannot be touched now or is already held.
    bool Hold();
    // Lets go of a hold: onUp, then, when `click` and still interactable,
    // the click (a button's onClick). False when it was not held.
    bool Release(bool click = true);
    // Let go without events (the selectable went away under the finger).
    void dropPress();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Every awake selectable sets its tint again (a canvas group or the hierarchy changed).
    static void refreshAllTints();

    template <class T>
    static void describeSelectable(TypeInfo<T>& t) {
        t.template property<bool>(
             "interactable", [](const T& s) { return s.interactable(); },
             [](T& s, const bool& v) { s.setInteractable(v); })
            .field("targetGraphic", &Selectable::targetGraphic)
            .field("normalColor", &Selectable::normalColor)
            .field("pressedColor", &Selectable::pressedColor)
            .field("disabledColor", &Selectable::disabledColor)
            .field("onDown", &Selectable::onDown)
            .field("onUp", &Selectable::onUp)
            .validate([](const T& s) { return s.loadProblem(); });
    }
    // Load-time check: a UiRect beside it, the tinted graphic in its own branch.
    std::string loadProblem() const;

protected:
    // Marks the press and calls onDown; release marks the end and calls onUp.
    void press();
    void release();
    void refreshTint();
    // Where `pixel` falls along `area`'s width (or height when vertical), 0..1, unclamped.
    static bool fractionAlong(const UiRect* area, Vector2 pixel, bool vertical, float& out);

private:
    // No enabled canvas group above locks it (kept until a group or the hierarchy changes).
    bool groupsAllow() const;

    bool interactable_ = true;
    bool pressed_ = false;
    bool listed_ = false;
    mutable bool groupsAllow_ = true;
    mutable std::uint64_t groupsVersion_ = 0, groupsStructure_ = 0;
};

}  // namespace sky
