#pragma once
// Fades and locks a whole branch of screen elements at once: its alpha
// multiplies into every element below it, and it can make the branch
// ignore touches (blocksRaycasts off) or leave its buttons untouchable.
//
// Its values change through the setters (scene files and scripts use them
// too), so the buttons below can keep their look until something changes.
#include <cstdint>

#include "engine/scene/TypeInfo.h"

namespace sky {

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }  // [0, 1]
    void setAlpha(float a);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on);

    // The product of the enabled groups on `object` and above it.
    static float alphaFor(const GameObject* object);
    static bool interactableFor(const GameObject* object);
    static bool blocksRaycastsFor(const GameObject* object);

    // Bumped whenever any group's values, or whether it counts, change.
    static std::uint64_t version() { return version_; }

    void Awake() override { changed(); }
    void OnEnable() override { changed(); }
    void OnDisable() override { changed(); }
    ~CanvasGroup() override { ++version_; }

    static void Describe(TypeInfo<CanvasGroup>& t);

private:
    // Buttons below may look different now.
    static void changed();

    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    static inline std::uint64_t version_ = 1;
};

}  // namespace sky
