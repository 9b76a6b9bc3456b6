#pragma once
// The first launch's welcome gift: a pop-up with the gift's coins and a
// claim button. Claiming credits the coins (no coins-added pop-up) and
// closes the page, which lets the ad manager go on to the menu.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Button;
class Text;

class WelcomeGiftPage : public Component {
public:
    static WelcomeGiftPage* instance;

    GameObject* Page = nullptr;   // the whole page, hidden until opened
    GameObject* PopUp = nullptr;  // the panel that slides in
    Button* ClaimBtn = nullptr;
    Text* Desc = nullptr;  // names the gift's coins when opened

    void Awake() override;
    void OnDestroy() override;

    void Open();
    void Close();
    void claimBtnClick();

    static void Describe(TypeInfo<WelcomeGiftPage>& t);
};

}  // namespace sky
