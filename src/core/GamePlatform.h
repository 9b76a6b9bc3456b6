#pragma once
// What the game needs to know about the device it runs on.
namespace sky {

class GamePlatform {
public:
    static constexpr bool isAndroid() {
#if defined(__ANDROID__)
        return true;
#else
        return false;
#endif
    }
};

}  // namespace sky
