#pragma once
// Development aid in the menu scene: seeds coins, a level count and unlocked
// aeroplanes so a test build can reach late content quickly.
#include "engine/scene/TypeInfo.h"

namespace sky {

class SetPrefs : public Component {
public:
    static SetPrefs* myScript;

    bool Is_Test = false;          // master switch
    bool Is_NeedInMobile = false;  // seed on Android (first run only) instead of elsewhere
    int SetCash = 0;
    int UnlockLevels = 0;   // level count for the current country
    int UnlockFlights = 0;  // aeroplanes to unlock, from the first

    static void Describe(TypeInfo<SetPrefs>& t);
    void Start() override;
    void SetPrefsUnlocks();
};

}  // namespace sky
