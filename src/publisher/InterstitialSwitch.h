#pragma once
// The options page's switch for the ads that open between screens: its
// button flips the stored choice (AdManager::kNoInterstitialsKey, "true"
// when they are off) and its label. Rewarded videos are not affected: the
// player asks for those.
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class InterstitialSwitch : public Component {
public:
    Text* Label = nullptr;
    std::string Text_On = "ADS BETWEEN SCREENS: ON";
    std::string Text_Off = "ADS BETWEEN SCREENS: OFF";

    void Start() override;
    void Toggle();

    static void Describe(TypeInfo<InterstitialSwitch>& t);

private:
    void show();
};

}  // namespace sky
