/*
 * Combines the groups found on an object and its ancestors: alphas multiply, while the two
 * switches must be on in each enabled group. Nothing is stored per object, so each query walks up
 * the parents again. Changes raise one shared version number, and those that can affect touch also
 * refresh the button tints.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/ui/Selectable.h"

namespace sky {

SKY_COMPONENT(CanvasGroup)

void CanvasGroup::Describe(TypeInfo<CanvasGroup>& t) {
    t.property<float>(
         "alpha", [](const CanvasGroup& g) { return g.alpha(); },
         [](CanvasGroup& g, const float& v) { g.setAlpha(v); })
        .property<bool>(
            "interactable", [](const CanvasGroup& g) { return g.interactable(); },
            [](CanvasGroup& g, const bool& v) { g.setInteractable(v); })
        .property<bool>(
            "blocksRaycasts", [](const CanvasGroup& g) { return g.blocksRaycasts(); },
            [](CanvasGroup& g, const bool& v) { g.setBlocksRaycasts(v); });
}

void CanvasGroup::changed() {
    ++version_;
    Selectable::refreshAllTints();
}

// Stores the value as given; alphaFor clamps it while multiplying, so 1.5 counts as 1.
void CanvasGroup::setAlpha(float a) {
    alpha_ = a;
    ++version_;  // the look of the branch, not which buttons can be touched
}

void CanvasGroup::setInteractable(bool on) {
    // Setting the same value again returns early and spares the refresh of all tints.
    if (interactable_ == on) return;
    interactable_ = on;
    changed();
}

void CanvasGroup::setBlocksRaycasts(bool on) {
    if (blocksRaycasts_ == on) return;
    blocksRaycasts_ = on;
    changed();
}

namespace {
template <class F>
void eachGroup(const GameObject* object, F&& f) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (const CanvasGroup* g = c->as<CanvasGroup>(); g && !c->isDestroyed() && g->enabled()) f(*g);
}
}  // namespace

float CanvasGroup::alphaFor(const GameObject* object) {
    float a = 1;
    // Nested fades compound: 0.5 inside 0.5 gives 0.25. With no group the result stays 1.
    eachGroup(object, [&](const CanvasGroup& g) { a *= Mathf::Clamp01(g.alpha()); });
    return a;
}

bool CanvasGroup::interactableFor(const GameObject* object) {
    bool on = true;
    eachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable(); });
    return on;
}

bool CanvasGroup::blocksRaycastsFor(const GameObject* object) {
    bool on = true;
    eachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts(); });
    return on;
}

}  // namespace sky
