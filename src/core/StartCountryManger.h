#pragma once
// The country being played, as the store keys see it (CountryData and the
// level counts). Lives in memory for the whole process and is 0 after every
// launch. The start-country chooser of the menu will grow around this class;
// for now only the index exists, since the level run reads it.
namespace sky {

class StartCountryManger {
public:
    static inline int StoredIndex = 0;
};

}  // namespace sky
