/*
 * Opens the packs page over whichever menu page is showing and brings that page back afterwards.
 * Packs_In closes the current page according to the menu's GameState and notes it as a number in
 * OutCount; Packs_Out slides this page away and reopen turns the number back into a call to the
 * right page. The page object itself is switched off later by the timed closed. closeOpenPage and
 * reopen share the OutCount numbering and must be changed together.
 */
#include "economy/Packs_Tween.h"

#include "core/MenuManager.h"
#include "core/Phase_Tween.h"
#include "economy/AeroplanePacks.h"
#include "economy/PageMotion.h"
#include "economy/Store_Tween.h"
#include "economy/Upgrade_Tween.h"
#include "engine/log/Log.h"
#include "menus/Menu_Tween.h"
#include "menus/Opt_Tween.h"

namespace sky {

Packs_Tween* Packs_Tween::myScript = nullptr;

namespace {
struct PanelMove {
    float inX, outX, delay;
};
// One entry per element of Panels, in the same order: resting x, x when away, and start delay.
constexpr PanelMove kPanelMoves[] = {
    {-200, -1500, 0.2f}, {200, -1500, 0.1f}, {0, 1500, 0.1f}, {400, 1500, 0.2f}, {-400, -1500, 0.2f}};
// The packs page has slid away once its slowest element has.
constexpr float kClosedAfter = 0.2f + Packs_Tween::kSlideSeconds;

// Gives null when the scene lists fewer panels than there are moves.
GameObject* at(const std::vector<GameObject*>& v, std::size_t i) {
    return i < v.size() ? v[i] : nullptr;
}
}  // namespace

void Packs_Tween::Describe(TypeInfo<Packs_Tween>& t) {
    t.field("Btn_Back", &Packs_Tween::Btn_Back)
        .field("Ttl_Packs", &Packs_Tween::Ttl_Packs)
        .field("Btn_Mg", &Packs_Tween::Btn_Mg)
        .field("Panels", &Packs_Tween::Panels)
        .field("OutCount", &Packs_Tween::OutCount)
        .field("Page", &Packs_Tween::Page)
        .operation("Packs_In", &Packs_Tween::Packs_In)
        .operation("Packs_Out", &Packs_Tween::Packs_Out)
        .operation("closed", &Packs_Tween::closed)
        .instance(&Packs_Tween::myScript);
}

// OutCount codes: 1 main menu, 2 store, 3 options, 4 to 6 the phases, 7 flights. Without a
// MenuManager nothing is closed and OutCount keeps its value.
void Packs_Tween::closeOpenPage() {
    MenuManager* m = MenuManager::myScript;
    if (!m) return;
    using S = MenuManager::MenuState;
    switch (m->GameState) {
        case S::Menu:
            if (Menu_Tween::myScript) Menu_Tween::myScript->Menu_Out();
            OutCount = 1;
            break;
        case S::Options:
            if (Opt_Tween::myScript) Opt_Tween::myScript->Opt_Out();
            OutCount = 3;
            break;
        case S::Store:
            if (Store_Tween::myScript) Store_Tween::myScript->Store_Out();
            OutCount = 2;
            break;
        case S::Phase1:
        case S::Phase2:
        case S::Phase3:
            if (Phase_Tween::myScript) Phase_Tween::myScript->Phase_Out();
            // Phase1 gives 4, Phase2 gives 5 and Phase3 gives 6; this relies on the three
            // enumerators being consecutive.
            OutCount = 4 + (static_cast<int>(m->GameState) - static_cast<int>(S::Phase1));
            break;
        // The store pop-up shares the flights page's way out, so returning from packs leads to the
        // flights page and not to the pop-up.
        case S::Flights:
        case S::StorePopUp:
            if (Upgrade_Tween::myScript) Upgrade_Tween::myScript->Upgrade_Out();
            OutCount = 7;
            break;
        default:
            break;  // nothing to close; the page remembered last time comes back
    }
}

void Packs_Tween::Packs_In() {
    // If the page is reopened while still sliding away, the pending call would switch it off in
    // front of the player.
    CancelInvoke("closed");
    // Has to come before GameState becomes Packs, since the state is what tells which page to
    // close.
    closeOpenPage();
    if (MenuManager::myScript) MenuManager::myScript->GameState = MenuManager::MenuState::Packs;
    PageMotion::buttonSound();
    if (Page) Page->SetActive(true);
    // Ownership may have changed since the last visit, so prices and buttons are read again at
    // each opening.
    if (AeroplanePacks::myScript) AeroplanePacks::myScript->Refresh();
    Store_Tween::showMoreGamesControl(Btn_Mg);
    PageMotion::fade(Ttl_Packs, 1, 0.5f, 0);
    PageMotion::slideX(Btn_Back, -393.9f);
    for (std::size_t i = 0; i < std::size(kPanelMoves); ++i)
        PageMotion::slideX(at(Panels, i), kPanelMoves[i].inX, kPanelMoves[i].delay);
    PageMotion::slideX(Btn_Mg, 359);
}

void Packs_Tween::Packs_Out() {
    PageMotion::fade(Ttl_Packs, 0, 0.2f, 0);
    PageMotion::slideX(Btn_Back, -1500);
    for (std::size_t i = 0; i < std::size(kPanelMoves); ++i)
        PageMotion::slideX(at(Panels, i), kPanelMoves[i].outX, kPanelMoves[i].delay);
    PageMotion::slideX(Btn_Mg, 1500);
    // The largest panel delay, 0.2 s, plus the slide time: switching the page off sooner would cut
    // off the last panels.
    Invoke("closed", kClosedAfter);
    // Called at once, so the earlier page comes in while this one is still leaving.
    reopen();
    Log::info("this is");
}

void Packs_Tween::reopen() {
    switch (OutCount) {
        case 2:
            if (Store_Tween::myScript) Store_Tween::myScript->Store_In();
            break;
        case 3:
            if (Opt_Tween::myScript) Opt_Tween::myScript->Opt_In();
            break;
        case 4:
        case 5:
        case 6:
            // Undoes the numbering of closeOpenPage: 4, 5 and 6 become phases 1, 2 and 3.
            if (Phase_Tween::myScript) Phase_Tween::myScript->Phase_In(OutCount - 3);
            break;
        case 7:
            if (Upgrade_Tween::myScript) Upgrade_Tween::myScript->Upgrade_In();
            break;
        // 0 is treated like 1, so with no page noted the player lands on the main menu.
        case 0:
        case 1:
            if (Menu_Tween::myScript) Menu_Tween::myScript->Menu_In();
            break;
        default:
            break;
    }
}

void Packs_Tween::closed() {
    if (Page) Page->SetActive(false);
}

SKY_COMPONENT(Packs_Tween)

}  // namespace sky
