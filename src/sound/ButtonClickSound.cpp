/*
 * Exposes Click as a named operation and forwards it to the current sound manager, doing nothing
 * without a live one.
 */
#include "sound/ButtonClickSound.h"

#include "sound/SoundsManager.h"

namespace sky {

void ButtonClickSound::Describe(TypeInfo<ButtonClickSound>& t) {
    t.operation("Click", &ButtonClickSound::Click);
}

void ButtonClickSound::Click() {
    if (SoundsManager* m = SoundsManager::myScript; m && !m->isDestroyed()) m->PlaySound("Sound_Button");
}

SKY_COMPONENT(ButtonClickSound)

}  // namespace sky
