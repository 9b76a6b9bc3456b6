/*
 * Writes test progress into the preference store: Start decides by the switches and the platform
 * whether to seed, and SetPrefsUnlocks does the writing and is also exposed as an operation of its
 * own.
 */
#include "core/SetPrefs.h"

#include <algorithm>

#include "core/GamePlatform.h"
#include "core/MyGamePrefs.h"
#include "core/StartCountryManger.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace sky {

SetPrefs* SetPrefs::myScript = nullptr;

void SetPrefs::Describe(TypeInfo<SetPrefs>& t) {
    t.field("Is_Test", &SetPrefs::Is_Test)
        .field("Is_NeedInMobile", &SetPrefs::Is_NeedInMobile)
        .field("SetCash", &SetPrefs::SetCash)
        .field("UnlockLevels", &SetPrefs::UnlockLevels)
        .field("UnlockFlights", &SetPrefs::UnlockFlights)
        .operation("SetPrefsUnlocks", &SetPrefs::SetPrefsUnlocks)
        .instance(&SetPrefs::myScript);
}

void SetPrefs::Start() {
    if (!Is_Test) return;
    if (Is_NeedInMobile) {
        if (GamePlatform::isAndroid() && !PlayerPrefs::HasKey(MyGamePrefs::Unlocked_Levels))
            SetPrefsUnlocks();
    } else if (!GamePlatform::isAndroid()) {
        // Stored progress is not looked at here: each start overwrites the coins and the level
        // count.
        SetPrefsUnlocks();
    }
}

void SetPrefs::SetPrefsUnlocks() {
    // An index without a key skips only the level count; coins and aeroplanes are still written.
    if (const char* key = MyGamePrefs::levelCountKey(StartCountryManger::StoredIndex)) {
        PlayerPrefs::SetInt(key, UnlockLevels);
    } else {
        Log::warning("SetPrefs: country " + std::to_string(StartCountryManger::StoredIndex) +
                     " has no level count; level count not seeded");
    }
    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins, SetCash);
    // Clamped to the 15 keys: 20 unlocks p1 to p15, a negative number none. Aeroplanes unlocked
    // earlier stay unlocked, since no key is cleared.
    const int flights = std::clamp(UnlockFlights, 0, static_cast<int>(MyGamePrefs::Unlocked_Flights.size()));
    for (int i = 0; i < flights; ++i) PlayerPrefs::SetString(MyGamePrefs::Unlocked_Flights[i], "true");
}

SKY_COMPONENT(SetPrefs)

}  // namespace sky
