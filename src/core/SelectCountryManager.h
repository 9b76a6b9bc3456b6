#pragma once
// The country being played, as the gameplay scene sees it (LevelPos and
// CountryLevelObj). In memory only, 0 after every launch. The country page of
// the menu will grow around this class; for now only the index exists.
namespace sky {

class SelectCountryManager {
public:
    static inline int CountryIndex = 0;
};

}  // namespace sky
