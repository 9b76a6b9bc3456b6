#pragma once
// Set by a won flight so that the menu reopens on the level page. In memory
// only, false after every launch. The menu's level-page component will grow
// around this class; for now only the flag exists, since the level run sets it.
namespace sky {

class Phase_Tween {
public:
    static inline bool ComingFromPlayArea = false;
};

}  // namespace sky
