#pragma once
// Screens report themselves to the ad manager as they open. The ad manager
// sits above the game core and plugs its handler in here when it is created
// (and takes it out when it goes); until then a report goes nowhere.
namespace sky {

class AdPageEvent {
public:
    enum class PageType { Menu = 0, LvlSelection = 1, Upgrade = 2, InGame = 3, LC = 4, LF = 5, PreLF = 6 };
    using Handler = void (*)(PageType page, int level, int score);

    static inline Handler handler = nullptr;

    static void RunActions(PageType page, int level, int score = 0) {
        if (handler) handler(page, level, score);
    }
};

}  // namespace sky
