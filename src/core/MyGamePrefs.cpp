/*
 * Builds the numbered key names once at start-up and guards the per-country key tables against
 * indexes outside them.
 */
#include "core/MyGamePrefs.h"

namespace sky {

namespace {
template <std::size_t N>
std::array<std::string, N> numbered(const char* prefix) {
    std::array<std::string, N> keys;
    // Keys count from 1 while the array counts from 0: entry 0 for the prefix "p" is "p1".
    for (std::size_t i = 0; i < N; ++i) keys[i] = prefix + std::to_string(i + 1);
    return keys;
}
}  // namespace

const std::array<std::string, 30> MyGamePrefs::LevelStars = numbered<30>("LevelStars");
const std::array<std::string, 15> MyGamePrefs::Unlocked_Flights = numbered<15>("p");

// Both -1 and 10 give null, so callers must test the result before using it as a key.
const char* MyGamePrefs::levelCountKey(int countryIndex) {
    if (countryIndex < 0 || countryIndex >= static_cast<int>(Unlocked_Levels_inCountry.size()))
        return nullptr;
    return Unlocked_Levels_inCountry[countryIndex];
}

const char* MyGamePrefs::countryKey(int countryIndex) {
    if (countryIndex < 0 || countryIndex >= static_cast<int>(CountryData.size())) return nullptr;
    return CountryData[countryIndex];
}

}  // namespace sky
