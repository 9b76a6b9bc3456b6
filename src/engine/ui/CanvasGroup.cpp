#include "engine/ui/CanvasGroup.h"

namespace sky {

SKY_COMPONENT(CanvasGroup)

void CanvasGroup::Describe(TypeInfo<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

namespace {
template <class F>
void eachGroup(const GameObject* object, F&& f) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
            if (g->enabled()) f(*g);
}
}  // namespace

float CanvasGroup::alphaFor(const GameObject* object) {
    float a = 1;
    eachGroup(object, [&](const CanvasGroup& g) { a *= Mathf::Clamp01(g.alpha); });
    return a;
}

bool CanvasGroup::interactableFor(const GameObject* object) {
    bool on = true;
    eachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::blocksRaycastsFor(const GameObject* object) {
    bool on = true;
    eachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace sky
