#pragma once
// The menu scene's manager: it starts the scene (quality level, first-run
// defaults, main page or straight onto the hangar after a flight), records
// which page is open, keeps the wallet displays current, and carries the
// choices of the hangar and the level page into the store and the scene
// change. The pages it opens sit above the game core (menus, hangar) and are
// reached by type name; any that is missing is skipped.
//
// ComingForUpgrade lives in memory for the whole process: a flight sets it
// so that the next menu opens on the hangar.
#include <string>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class MenuManager : public Component {
public:
    enum class MenuState {
        Menu = 0,
        Options = 1,
        Store = 2,
        Phase1 = 3,
        Phase2 = 4,
        Phase3 = 5,
        Flights = 6,
        Exit = 7,
        DailyBonus = 8,
        Packs = 9,
        StorePopUp = 10
    };

    static MenuManager* myScript;
    static inline bool ComingForUpgrade = false;

    std::vector<Text*> AllCoinsTxet;  // wallet displays; the first four are refreshed
    MenuState GameState = MenuState::Menu;
    GameObject* _PrevPage = nullptr;
    // The page record when the store opened; the store puts it back when it
    // closes, so the packs page opened afterwards knows the page underneath.
    MenuState _PrevState = MenuState::Menu;

    // Quality level for a device with this much memory (MB).
    static int qualityLevelFor(int memoryMb);

    void Start() override;

    void OpenUpgrade();
    // Hides PrevPage, remembers it and opens the store over it.
    void OpenStore(GameObject* PrevPage);
    void SetCoinsToAllText();
    void CheckClick();
    void LoadGame();
    void Load_Theme1Lvl(int LvlCount);
    void Load_Theme2Lvl(int LvlCount);
    void Load_Theme3Lvl(int LvlCount);

    // Selected_Flight := the hangar's slot; false (nothing stored) when that
    // aeroplane is still locked.
    bool StoreHangarChoice();

    static void Describe(TypeInfo<MenuManager>& t);

private:
    void storeLevel(int level, int theme);
};

}  // namespace sky
