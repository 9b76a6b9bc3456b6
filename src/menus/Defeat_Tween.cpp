/*
 * Registers the page reference and the Wrecked_In operation by name, and hands myScript to the
 * registration.
 */
#include "menus/Defeat_Tween.h"

namespace sky {

Defeat_Tween* Defeat_Tween::myScript = nullptr;

void Defeat_Tween::Describe(TypeInfo<Defeat_Tween>& t) {
    t.field("Page_Wrecked", &Defeat_Tween::Page_Wrecked)
        .operation("Wrecked_In", &Defeat_Tween::Wrecked_In)
        .instance(&Defeat_Tween::myScript);
}

SKY_COMPONENT(Defeat_Tween)

}  // namespace sky
