#pragma once
// The country page: one button per country (its object name is the country
// index), "Select" on the open ones, a lock on the others; choosing an open
// one opens its level page. Built in menus/SelectCountryManager.cpp; declared
// here because the gameplay scene reads CountryIndex, which lives in memory
// for the whole process (0 after every launch).
#include <string>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Button;

class SelectCountryManager : public Component {
public:
    static constexpr float kOpenDelay = 0.8f;

    static SelectCountryManager* mee;
    static inline std::string LevelsIncountry;  // name of the chosen country
    static inline int CountryIndex = 0;

    std::vector<Button*> SelectButtons;  // index = country index

    void Start() override;
    void OnEnable() override;
    void OnClickButton(GameObject* _obj);
    void CheckButtons();
    // The level page of the chosen country (0.8 s after the choice).
    void OpenChosenLevels();

    static void Describe(TypeInfo<SelectCountryManager>& t);

private:
    void refreshLabels();
};

}  // namespace sky
