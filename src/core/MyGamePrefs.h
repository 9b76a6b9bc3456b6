#pragma once
// The names under which progress lives in the preference store. Every reader
// and writer of a key goes through these names, so a key is spelled once.
//
// Country index: one integer picks both the unlock flag CountryData[i] and
// the level count Unlocked_Levels_inCountry[i], ten of each. The tenth
// country's count, "w10", follows the pattern of the other nine (once there
// were only nine, and Sweden could never open). Use the checked lookups below
// rather than indexing: a stored or remembered index may be anything.
#include <array>
#include <string>

namespace sky {

class MyGamePrefs {
public:
    static constexpr const char* Selected_Theme = "Selected_ThemeA";
    static constexpr const char* Selected_Level = "Selected_LevelB";
    static constexpr const char* Selected_Flight = "Selected_FlightC";
    static constexpr const char* Total_Coins = "Total_CoinsA";
    static constexpr const char* Unlocked_Levels = "Unlocked_LevelsA";
    static constexpr std::array<const char*, 10> Unlocked_Levels_inCountry = {"w1", "w2", "w3", "w4", "w5",
                                                                              "w6", "w7", "w8", "w9", "w10"};
    static constexpr std::array<const char*, 10> CountryData = {
        "Germany",     "France", "Uk",     "Italy",       "Spain",
        "Switzerland", "Greece", "Poland", "Netherlands", "Sweden"};
    static const std::array<std::string, 30> LevelStars;        // "LevelStars1" .. "LevelStars30"
    static const std::array<std::string, 15> Unlocked_Flights;  // "p1" .. "p15"
    static constexpr const char* BonusTaken = "BonusTakenA";
    static constexpr const char* EnergyTime = "EnergyTimeB";
    static constexpr const char* PreviousBonus = "PreviousBonusC";

    // Literal keys used directly by the game.
    static constexpr const char* Training = "Training";
    static constexpr const char* PlayingLevel = "playingLevel";
    static constexpr const char* Sounds = "Sounds";
    static constexpr const char* VideosWatched = "videosWatched";

    // Checked lookups: null for an index with no key (outside 0 to 9).
    static const char* levelCountKey(int countryIndex);
    static const char* countryKey(int countryIndex);
};

}  // namespace sky
