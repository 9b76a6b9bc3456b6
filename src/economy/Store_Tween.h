#pragma once
// The store page. It opens over the page it came from (the menu manager's
// OpenStore hides that page and remembers it) and gives it back when it
// closes, page record included; when the packs page replaces it, the packs
// page hands back to the store instead. While it is open one of its five
// panels, drawn at random, pulses.
//
// Watch-and-earn plays a rewarded video and pays 1000 coins once the video
// has been watched to the end (nothing when it is skipped). More games opens
// the publisher's more-games page; its control shows only while the
// publisher layer has that page.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class ScaleEffect;

class Store_Tween : public Component {
public:
    static constexpr int kPanels = 5;
    static constexpr int kWatchCoins = 1000;
    static constexpr float kReturnDelay = 0.2f;

    static Store_Tween* myScript;

    GameObject* StoreContent = nullptr;  // the page
    std::vector<ScaleEffect*> Panels;    // one per panel, disabled until drawn
    int RandomANum = 0;                  // the panel drawn at the last opening
    GameObject* Btn_Mg = nullptr;        // more games

    void Store_In();
    void Store_Out();
    void afterdelay();
    void WatchANdEarnn();
    void Moregamess();

    // Whether the publisher layer offers a more-games page.
    static bool moreGamesAvailable();
    // Shows `control` only while there is a more-games page.
    static void showMoreGamesControl(GameObject* control);

    static void Describe(TypeInfo<Store_Tween>& t);
};

}  // namespace sky
