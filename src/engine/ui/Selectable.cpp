/*
 * Decides whether an element can be touched now, and keeps its pressed state and tint. press and
 * release change the state, recolour the graphic and then call the bound operation; Hold and
 * Release add the checks for callers that act as a finger. Awake lists each element so that
 * refreshAllTints can reach it.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiSystem.h"

namespace sky {
namespace {
// Plain pointers, not owned: Awake adds an element once and its destructor has to take it out.
std::vector<Selectable*>& registry() {
    static std::vector<Selectable*> all;
    return all;
}
}  // namespace

Selectable::~Selectable() {
    if (listed_) std::erase(registry(), this);
    UiFocus::forget(this);
    // The event system may still hold this one for a finger that is down.
    if (Engine* e = Engine::current())
        if (UiSystem* ui = e->system<UiSystem>()) ui->forget(this);
}

void Selectable::setInteractable(bool on) {
    interactable_ = on;
    refreshTint();
}

bool Selectable::groupsAllow() const {
    // The groups are asked again only when one of the two version numbers has moved, so frequent
    // checks stay cheap.
    if (groupsVersion_ != CanvasGroup::version() || groupsStructure_ != GameObject::structureVersion()) {
        groupsAllow_ = CanvasGroup::interactableFor(gameObject());
        groupsVersion_ = CanvasGroup::version();
        groupsStructure_ = GameObject::structureVersion();
    }
    return groupsAllow_;
}

bool Selectable::isInteractableHere() const {
    return interactable_ && isActiveAndEnabled() && groupsAllow();
}

void Selectable::refreshAllTints() {
    for (Selectable* s : registry())
        if (!s->isDestroyed()) s->refreshTint();
}

Color Selectable::currentTint() const {
    // Disabled wins over pressed, so an element locked while held shows the disabled colour.
    if (!isInteractableHere()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Selectable::refreshTint() {
    if (targetGraphic && !targetGraphic->isDestroyed()) targetGraphic->setTint(currentTint());
}

void Selectable::Awake() {
    if (!listed_) {
        registry().push_back(this);
        listed_ = true;
    }
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    refreshTint();
}

void Selectable::OnEnable() {
    refreshTint();
}

void Selectable::OnDisable() {
    dropPress();
    refreshTint();
}

void Selectable::dropPress() {
    if (Engine* e = Engine::current())
        if (UiSystem* ui = e->system<UiSystem>()) ui->forget(this);
    pressed_ = false;
}

bool Selectable::Hold() {
    if (pressed_ || !isInteractableHere()) return false;
    press();
    return true;
}

bool Selectable::Release(bool click) {
    if (!pressed_) return false;
    release();
    // onUp has already run and may have switched this element off, so the check is made afresh
    // before the click.
    if (click && isInteractableHere()) pointerClick();
    return true;
}

void Selectable::press() {
    pressed_ = true;
    refreshTint();
    invoke(onDown);
}

void Selectable::release() {
    // A press ended by dropPress must not send onUp when the finger lifts later.
    if (!pressed_) return;
    pressed_ = false;
    refreshTint();
    invoke(onUp);
}

std::string Selectable::loadProblem() const {
    if (!gameObject()) return {};
    if (!GetComponent<UiRect>()) return "a screen element needs a UiRect on its object";
    if (targetGraphic && targetGraphic->gameObject() != gameObject() &&
        !targetGraphic->transform()->IsChildOf(*transform()))
        return "targetGraphic must be on this object or below it";
    return {};
}

// Maps the pixel back into the area's own units, which undoes rotation and scale, then measures
// from the left or bottom edge. With the rectangle starting at x = -50 and 200 wide, local x = 0
// gives 50 / 200 = 0.25. On false, `out` is left untouched.
bool Selectable::fractionAlong(const UiRect* area, Vector2 pixel, bool vertical, float& out) {
    if (!area) return false;
    UiPlacement p = area->placement();
    Affine2D inv;
    if (!p.toScreen.inverse(inv)) return false;
    Vector2 local = inv.apply(pixel);
    float extent = vertical ? p.rect.height : p.rect.width;
    if (!(extent > 0)) return false;
    out = vertical ? (local.y - p.rect.y) / extent : (local.x - p.rect.x) / extent;
    return true;
}

}  // namespace sky
