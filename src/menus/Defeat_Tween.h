#pragma once
// The defeat page's registration. The page itself is opened and captioned by
// the level run (LevelManager::Defeat_In); Wrecked_In has nothing to do.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Defeat_Tween : public Component {
public:
    static Defeat_Tween* myScript;

    GameObject* Page_Wrecked = nullptr;

    static void Describe(TypeInfo<Defeat_Tween>& t);

    void Wrecked_In() {}
};

}  // namespace sky
