#pragma once
// The size of the game's screen in pixels. The window layer sets it when the
// window opens or is resized; headless runs keep the default 1280 x 720.
namespace sky {

class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    // Both must be at least 1; anything else is refused with a logged error.
    static bool setSize(int width, int height);
    // Dots per inch, 0 when unknown (the default headless).
    static float dpi();
    static void setDpi(float dpi);
};

}  // namespace sky
