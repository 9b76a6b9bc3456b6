#pragma once
// One level button of the level page: "Level n" when the country's level
// count reaches n, "Locked" with a lock icon otherwise, and the level's
// destination name. A locked button ignores presses; an open one closes the
// page and starts the flight. Refreshed from the store each time it shows.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class LevelDetails : public Component {
public:
    static LevelDetails* myScript;  // the one made last

    int No_Level = 1;                  // 1-based
    GameObject* Text_LName = nullptr;  // its Text is the label
    GameObject* Lock = nullptr;
    Text* Distination_txt = nullptr;

    void OnEnable() override;
    void CheckLockTheme1();
    void Selectnow(GameObject* mobj);

    // The level count of the country being chosen (0 for a country without one).
    static int unlockedInCountry();

    static void Describe(TypeInfo<LevelDetails>& t);
};

}  // namespace sky
