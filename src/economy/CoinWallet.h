#pragma once
// The player's coins ("Total_CoinsA") as the menu's earning and spending
// pages change them: never past the int range, never below zero, and the
// menu's coin texts refreshed after every change.
namespace sky {

class CoinWallet {
public:
    static int coins();
    // Adds `amount` (>= 0), saturating; call inside a PrefsTransaction when
    // other keys change with it.
    static void add(int amount);
    // Takes `amount` when there is that much; false (nothing taken) otherwise.
    static bool spend(int amount);
    // The menu's coin texts show the stored amount.
    static void refreshTexts();
};

}  // namespace sky
