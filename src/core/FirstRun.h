#pragma once
// The defaults a fresh install gets, written by the main menu: steps 1 to 3
// when the menu scene starts, step 4 each time the main page opens (not when
// the menu opens straight onto the hangar). Each step only fills in what is
// missing, except that country 0 is unlocked again on every main-page entry.
namespace sky {

class FirstRun {
public:
    // Step 1: first-run marker and the first six countries' level counts.
    static void InitLevelCounts();
    // Step 2: selection (level, theme, aeroplane) and an empty wallet.
    static void InitSelection();
    // Step 3: sound on.
    static void InitSounds();
    // Step 4: tutorial stage and the first countries' locks; country 0 open.
    static void InitMainPageEntry();
    // Steps 1 to 3, as the menu scene's start runs them.
    static void RunMenuStart();
};

}  // namespace sky
