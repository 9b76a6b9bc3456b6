#pragma once
// What the packs page sells: bundles of hangar aeroplanes, bought with
// coins. A bundle costs its aeroplanes' hangar prices (UpgradeControl's
// FlightPrice) less DiscountPercent, counting only the ones the player does
// not own yet, rounded down to 50 coins; once all are owned it shows as
// owned. Buying unlocks them all in one store write with the coins taken.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Button;
class Text;

class AeroplanePacks : public Component {
public:
    static constexpr int kRoundTo = 50;

    static AeroplanePacks* myScript;

    // Per pack: the lockable aeroplanes it holds (1..14, the hangar's slot less one).
    std::vector<std::vector<int>> PackPlanes;
    std::vector<Button*> Btn_Buy;    // per pack; its first child shows the price
    std::vector<GameObject*> Owned;  // per pack: shown instead of the buy button once all are owned
    int DiscountPercent = 20;
    GameObject* NotEnoughCoins = nullptr;  // shown for a moment when the coins do not reach

    void Start() override;

    // The price of pack `pack` (1-based) now; 0 when everything in it is owned.
    int PackPrice(int pack) const;
    // Buys pack `pack` (1-based) when the coins reach.
    void BuyPack(int pack);
    // Prices and buttons from the store.
    void Refresh();
    void HideNotEnoughCoins();

    static void Describe(TypeInfo<AeroplanePacks>& t);
};

}  // namespace sky
