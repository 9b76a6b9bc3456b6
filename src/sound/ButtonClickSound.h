#pragma once
// The click of a screen button. A scene binds its buttons' clicks to this
// component's Click after their own call; it plays the sound manager's
// button sound when the manager exists. It lives in the scene, not on the
// manager, so the binding holds whichever scene's manager is the one kept.
#include "engine/scene/TypeInfo.h"

namespace sky {

class ButtonClickSound : public Component {
public:
    void Click();

    static void Describe(TypeInfo<ButtonClickSound>& t);
};

}  // namespace sky
