#pragma once
// Set when a flight goes back to the menu so that the menu opens straight on
// the hangar page. In memory only, false after every launch. The main menu's
// component will grow around this class; for now only the flag exists.
namespace sky {

class MenuManager {
public:
    static inline bool ComingForUpgrade = false;
};

}  // namespace sky
