#pragma once
// The flying star of the heads-up display: a plain ring makes a star pop up,
// fly to the collectables counter and shrink away, trailing a ribbon. A new
// ring restarts the flight at once.
#include "engine/scene/TypeInfo.h"

namespace sky {

class TrailRenderer;

class StarAnim : public Component {
public:
    // Set when it starts (not at creation): a heads-up display that has not
    // started yet plays no star.
    static StarAnim* mee;

    GameObject* myObj = nullptr;       // the star image that flies
    GameObject* Target = nullptr;      // where it flies to, in the same parent space as myObj
    TrailRenderer* lrender = nullptr;  // the star's trail

    void Start() override;
    void OnDestroy() override;

    void callstar();
    void Online();
    void Offline();

    static void Describe(TypeInfo<StarAnim>& t);
};

}  // namespace sky
