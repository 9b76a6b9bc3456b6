#pragma once
// Fades and locks a whole branch of screen elements at once: its alpha
// multiplies into every element below it, and it can make the branch
// ignore touches (blocksRaycasts off) or leave its buttons untouchable.
#include "engine/scene/TypeInfo.h"

namespace sky {

class CanvasGroup : public Component {
public:
    float alpha = 1;  // [0, 1]
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of the enabled groups on `object` and above it.
    static float alphaFor(const GameObject* object);
    static bool interactableFor(const GameObject* object);
    static bool blocksRaycastsFor(const GameObject* object);

    static void Describe(TypeInfo<CanvasGroup>& t);
};

}  // namespace sky
