/*
 * Keeps no balance of its own: each call reads the stored number, and add and spend write it back
 * without touching the menu, so callers run refreshTexts themselves.
 */
#include "economy/CoinWallet.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "engine/prefs/PlayerPrefs.h"

namespace sky {

int CoinWallet::coins() {
    return PlayerPrefs::GetInt(MyGamePrefs::Total_Coins);
}

void CoinWallet::add(int amount) {
    // Added in 64 bits and then capped: 2147483600 + 100 stores 2147483647. A negative amount adds
    // nothing.
    const std::int64_t sum = static_cast<std::int64_t>(coins()) + std::max(amount, 0);
    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins,
                        static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max())));
}

bool CoinWallet::spend(int amount) {
    const int have = coins();
    if (amount < 0 || have < amount) return false;
    PlayerPrefs::SetInt(MyGamePrefs::Total_Coins, have - amount);
    return true;
}

void CoinWallet::refreshTexts() {
    if (MenuManager::myScript) MenuManager::myScript->SetCoinsToAllText();
}

}  // namespace sky
