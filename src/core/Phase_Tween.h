#pragma once
// The menu's way from the hangar to a flight: the post-training pop-ups, the
// country page and the level page, routed by the tutorial stage "Training".
// The page is built in menus/Phase_Tween.cpp; it is declared here because
// the level run sets ComingFromPlayArea, which lives in memory for the whole
// process: a won flight makes the next country step open the level page.
#include <string>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class Phase_Tween : public Component {
public:
    static Phase_Tween* myScript;
    static inline bool ComingFromPlayArea = false;

    GameObject* RefObj = nullptr;  // backdrop of these pages
    GameObject* Btn_Back = nullptr;
    GameObject* Btn_Mg = nullptr;
    GameObject* Btn_BackA = nullptr;
    GameObject* Btn_NextA = nullptr;
    GameObject* Ttl_Phase = nullptr;  // with an AlphaScript
    std::vector<GameObject*> Phases;
    std::vector<GameObject*> Stages;
    std::vector<GameObject*> Text_Unlck;
    GameObject* LevelSelection = nullptr;
    std::vector<GameObject*> TrainingPop;       // entries 0, 1 and 3 are used
    std::vector<GameObject*> CountrySelection;  // entry 0 is the country page
    // Per country: the destination name of level n at n-1.
    std::vector<std::vector<std::string>> DNames;
    Text* firlstLevelUnlockerWithVideo = nullptr;

    void Awake() override;

    void showCountries();
    void Phase_In(int value);
    void OpenLevels();
    void Phase_Out();
    void OnDoneCountrySelection(int SetIndex);
    void openCountrySelection();
    void ContinueTrain(int Num);

    // The destination of level `level` (1-based) of `country`; "" when there is none.
    std::string destinationName(int country, int level) const;

    static void Describe(TypeInfo<Phase_Tween>& t);

private:
    void route();
    void fadeTitle(float to, float seconds);
    // Phase_Out slides the level page's controls away; the next opening
    // brings them back to where the scene put them.
    std::vector<GameObject*> slid() const;
    std::vector<std::pair<GameObject*, float>> homeX_;
};

}  // namespace sky
