/*
 * Writes starting values into PlayerPrefs, testing for keys first so that saved progress survives
 * later starts.
 */
#include "core/FirstRun.h"

#include "core/MyGamePrefs.h"
#include "engine/prefs/PlayerPrefs.h"

namespace sky {

namespace {
// Tests for the key, not its value: a wallet spent down to 0 counts as present.
void setIntIfMissing(const char* key, int value) {
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, value);
}
}  // namespace

void FirstRun::InitLevelCounts() {
    // This one key stands for the whole group: once it exists, the country counts are not checked
    // one by one.
    if (PlayerPrefs::HasKey(MyGamePrefs::Unlocked_Levels)) return;
    PlayerPrefs::SetInt(MyGamePrefs::Unlocked_Levels, 1);
    // Countries 7 to 9 keep no count until they are played: they read as 0.
    for (int i = 0; i < 6; ++i) PlayerPrefs::SetInt(MyGamePrefs::Unlocked_Levels_inCountry[i], 1);
}

void FirstRun::InitSelection() {
    setIntIfMissing(MyGamePrefs::Selected_Level, 1);
    setIntIfMissing(MyGamePrefs::Selected_Theme, 1);
    setIntIfMissing(MyGamePrefs::Selected_Flight, 1);
    setIntIfMissing(MyGamePrefs::Total_Coins, 0);
}

void FirstRun::InitSounds() {
    // Stored as the text "true", not as an integer.
    if (!PlayerPrefs::HasKey(MyGamePrefs::Sounds)) PlayerPrefs::SetString(MyGamePrefs::Sounds, "true");
}

void FirstRun::InitMainPageEntry() {
    // Training likewise guards the country flags, so they are reset only when it is missing.
    if (!PlayerPrefs::HasKey(MyGamePrefs::Training)) {
        PlayerPrefs::SetInt(MyGamePrefs::Training, 1);
        for (int i = 0; i < 3; ++i) PlayerPrefs::SetInt(MyGamePrefs::CountryData[i], 0);
    }
    // Country 0 is always open, whatever wrote its flag.
    PlayerPrefs::SetInt(MyGamePrefs::CountryData[0], 1);
}

void FirstRun::RunMenuStart() {
    InitLevelCounts();
    InitSelection();
    InitSounds();
}

}  // namespace sky
