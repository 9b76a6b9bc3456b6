/*
 * Runs the gift page from opening to the move on to the menu. Open fills in the text, arms the
 * claim button and drops the panel in; claimBtnClick credits the coins through CallbacksController
 * and then calls Close. Close hands control back to AdManager, so it is the step that lets the
 * start-up continue.
 */
#include "publisher/WelcomeGiftPage.h"

#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "publisher/AdManager.h"
#include "publisher/CallbacksController.h"

namespace sky {

WelcomeGiftPage* WelcomeGiftPage::instance = nullptr;

void WelcomeGiftPage::Describe(TypeInfo<WelcomeGiftPage>& t) {
    t.field("Page", &WelcomeGiftPage::Page)
        .field("PopUp", &WelcomeGiftPage::PopUp)
        .field("ClaimBtn", &WelcomeGiftPage::ClaimBtn)
        .field("Desc", &WelcomeGiftPage::Desc)
        .operation("Open", &WelcomeGiftPage::Open)
        .operation("Close", &WelcomeGiftPage::Close)
        .operation("claimBtnClick", &WelcomeGiftPage::claimBtnClick)
        .instance(&WelcomeGiftPage::instance);
}

void WelcomeGiftPage::Awake() {
    if (instance && instance != this && !instance->isDestroyed()) return;
    instance = this;
    if (Page) Page->SetActive(false);
}

void WelcomeGiftPage::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void WelcomeGiftPage::Open() {
    Log::info("----------- welcomegift open");
    if (Page) Page->SetActive(true);
    // A claim leaves the button disabled, so each opening has to enable it again.
    if (ClaimBtn) ClaimBtn->setInteractable(true);
    if (Desc && AdManager::instance)
        Desc->text =
            "A gift to start your flying: " + std::to_string(AdManager::instance->WelcomeGiftReward) +
            " coins for your first aeroplanes.";
    if (PopUp) {
        // The panel drops in from above.
        PopUp->transform()->setLocalPosition(Vector3(0, 1000, 0));
        ValueAnimation in = ValueAnimation::MoveTo(PopUp, Vector3(0, 0, 0), 0.4f);
        // The start position above is local to the parent, so the move must be local too.
        in.isLocal = true;
        in.ease = EaseType::spring;
        Tweens::play(in);
    }
}

void WelcomeGiftPage::claimBtnClick() {
    if (ClaimBtn && !ClaimBtn->interactable()) return;  // one claim, however many taps
    // Credited before Close(), which starts the scene change. Without an AdManager the amount is
    // 0, and AddCoins leaves the balance alone.
    if (CallbacksController* c = CallbacksController::instance)
        c->AddCoins(AdManager::instance ? AdManager::instance->WelcomeGiftReward : 0,
                    AdManager::RewardDescType::WelcomeGift, AdManager::RewardType::WelcomeGift);
    if (ClaimBtn) ClaimBtn->setInteractable(false);
    Close();
}

// Closing without claiming also goes on to the menu, but credits nothing.
void WelcomeGiftPage::Close() {
    if (Page) Page->SetActive(false);
    if (AdManager* m = AdManager::instance) m->LoadFirstScene();
}

SKY_COMPONENT(WelcomeGiftPage)

}  // namespace sky
