/*
 * Builds the ad page from code, runs its countdown or progress bar, and passes its controls on to
 * AdNetworkService. Update adds up real time in elapsed_ and tells the service once when a video
 * has been watched; refresh then derives the texts, the bar and the visible buttons from elapsed_
 * and watched_. Buttons and the back key reach Close, Skip, Finish and Back by name, through what
 * Describe registers. The page does not remove itself: each control checks that it is allowed and
 * then asks the service, which destroys the page.
 */
#include "engine/ads/AdPage.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/AdNetworkService.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/BackKeyAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace sky {

namespace {

// Above every page of the game, below the save warning.
constexpr int kSortingOrder = 900;
const Color kVeil(0.03f, 0.04f, 0.08f, 1.0f);
const Color kWhite(1, 1, 1, 1);
const Color kDim(1, 1, 1, 0.7f);
const Color kAccent(1.0f, 0.78f, 0.2f, 1);
const Color kDarkText(0.1f, 0.1f, 0.15f, 1);

// Both anchors sit on one point of the parent, given as fractions, so size is the element's own
// width and height.
GameObject* element(Scene& s, const char* name, Transform* parent, Vector2 anchor, Vector2 size) {
    GameObject* o = s.createObject(name, parent);
    UiRect* r = o->AddComponent<UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->size = size;
    return o;
}

// The anchors sit on opposite corners, so the element follows its parent, and a size of zero adds
// nothing to it.
GameObject* stretched(Scene& s, const char* name, Transform* parent) {
    GameObject* o = s.createObject(name, parent);
    UiRect* r = o->AddComponent<UiRect>();
    r->anchorMin = Vector2(0, 0);
    r->anchorMax = Vector2(1, 1);
    r->size = Vector2(0, 0);
    return o;
}

Text* label(Scene& s, const char* name, Transform* parent, Vector2 anchor, Vector2 size,
            const std::string& value, int font, Color color, FontStyle style = FontStyle::Normal) {
    GameObject* o = element(s, name, parent, anchor, size);
    Text* t = o->AddComponent<Text>();
    t->text = value;
    t->fontSize = font;
    t->fontStyle = style;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    // Text takes no touches, so a caption does not get in the way of the button under it.
    t->raycastTarget = false;
    return t;
}

// Returns the image so that callers can switch off its touches or set up a fill.
Image* panel(Scene& s, GameObject* o, Color color, Image::Kind kind = Image::Kind::Rounded) {
    Image* i = o->AddComponent<Image>();
    i->kind = kind;
    i->cornerRadius = 18;
    i->color = color;
    return i;
}

// The click is bound by text: component "AdPage" on the page object, and call as the operation's
// name. It must match a name registered in Describe, and a mismatch gives no compile error. The
// caption is as large as the button, so it sits centred on it.
GameObject* button(Scene& s, const char* name, Transform* parent, Vector2 anchor, Vector2 size,
                   const std::string& caption, Color color, GameObject* page, const char* call) {
    GameObject* o = element(s, name, parent, anchor, size);
    panel(s, o, color);
    Button* b = o->AddComponent<Button>();
    b->onClick.target = page;
    b->onClick.component = "AdPage";
    b->onClick.call = call;
    label(s, "Label", o->transform(), Vector2(0.5f, 0.5f), size, caption, 36, kDarkText, FontStyle::Bold);
    return o;
}

}  // namespace

// The operation names are what the buttons and the back key call, so renaming one means changing
// the strings in build too.
void AdPage::Describe(TypeInfo<AdPage>& t) {
    t.field("IsVideo", &AdPage::IsVideo)
        .field("CloseAfter", &AdPage::CloseAfter)
        .field("VideoSeconds", &AdPage::VideoSeconds)
        .field("Text_Timer", &AdPage::Text_Timer)
        .field("ProgressFill", &AdPage::ProgressFill)
        .field("Btn_Close", &AdPage::Btn_Close)
        .field("Btn_Skip", &AdPage::Btn_Skip)
        .field("Btn_Finish", &AdPage::Btn_Finish)
        .operation("Close", &AdPage::Close)
        .operation("Skip", &AdPage::Skip)
        .operation("Finish", &AdPage::Finish)
        .operation("Back", &AdPage::Back);
}

// Returns the root that holds the canvas, not the page object; the caller keeps it to destroy the
// whole overlay. videoSeconds must be above zero, because refresh divides by it. Only the controls
// of the chosen kind are made, and the other pointers stay null.
GameObject* AdPage::build(Scene& s, bool video, const std::string& networkTitle, const AdCreative& ad,
                          float closeAfter, float videoSeconds) {
    GameObject* root = s.createObject("AdOverlay");
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = Vector2(1920, 1080);
    canvas->sortingOrder = kSortingOrder;

    GameObject* pageObj = stretched(s, video ? "RewardedVideo" : "Interstitial", root->transform());
    panel(s, pageObj, kVeil, Image::Kind::Solid);  // takes every touch meant for the game below
    // The component starts with its default values, so the settings are copied in before the
    // refresh at the end reads them.
    AdPage* page = pageObj->AddComponent<AdPage>();
    page->IsVideo = video;
    page->CloseAfter = closeAfter;
    page->VideoSeconds = videoSeconds;
    Transform* p = pageObj->transform();

    Text* badge =
        label(s, "Badge", p, Vector2(0.2f, 0.94f), Vector2(700, 50),
              std::string(video ? "REWARDED VIDEO" : "AD") + "  \xC2\xB7  " + networkTitle, 28, kDim);
    badge->alignment = TextAnchor::MiddleLeft;
    GameObject* card = element(s, "Card", p, Vector2(0.5f, 0.55f), Vector2(1400, 620));
    panel(s, card, ad.color);
    label(s, "Title", card->transform(), Vector2(0.5f, 0.68f), Vector2(1300, 160), ad.title, 84, kWhite,
          FontStyle::Bold);
    label(s, "Body", card->transform(), Vector2(0.5f, 0.32f), Vector2(1250, 220), ad.body, 40, kWhite);

    // An interstitial's timer shares the top right corner with its close button. They do not
    // clash, because refresh empties the text when the button appears.
    page->Text_Timer = label(s, "Timer", p, Vector2(video ? 0.5f : 0.9f, video ? 0.15f : 0.94f),
                             Vector2(700, 60), "", 34, kAccent);
    if (video) {
        GameObject* bar = element(s, "Progress", p, Vector2(0.5f, 0.2f), Vector2(1400, 26));
        panel(s, bar, Color(1, 1, 1, 0.18f), Image::Kind::Solid)->raycastTarget = false;
        GameObject* fill = stretched(s, "Fill", bar->transform());
        Image* f = panel(s, fill, kAccent, Image::Kind::Solid);
        f->raycastTarget = false;
        f->fillMethod = Image::FillMethod::Horizontal;
        // Starts empty; refresh sets the amount from the elapsed time.
        f->setFillAmount(0);
        page->ProgressFill = f;
        page->Btn_Skip = button(s, "Btn_Skip", p, Vector2(0.88f, 0.06f), Vector2(400, 90), "SKIP: NO REWARD",
                                Color(0.8f, 0.8f, 0.85f, 1), pageObj, "Skip");
        page->Btn_Finish = button(s, "Btn_Finish", p, Vector2(0.5f, 0.06f), Vector2(380, 100), "FINISH",
                                  kAccent, pageObj, "Finish");
        // Skip and Finish are never offered together: Finish stays hidden until the video has been
        // watched, when refresh swaps them.
        page->Btn_Finish->SetActive(false);
    } else {
        page->Btn_Close = button(s, "Btn_Close", p, Vector2(0.92f, 0.94f), Vector2(240, 80), "CLOSE  X",
                                 kAccent, pageObj, "Close");
        page->Btn_Close->SetActive(false);
    }
    FocusScope* focus = pageObj->AddComponent<FocusScope>();
    // A video starts with the focus on Skip, the control visible from the start. For an
    // interstitial it is the close button, its only control, which may still be hidden.
    focus->firstSelected =
        video ? page->Btn_Skip->GetComponent<Button>() : page->Btn_Close->GetComponent<Button>();
    BackKeyAction* back = pageObj->AddComponent<BackKeyAction>();
    back->onBack.target = pageObj;
    back->onBack.component = "AdPage";
    back->onBack.call = "Back";
    // Needs the fields and buttons set above. It gives the page its right texts from the start,
    // and with closeAfter 0 it shows the close button at once.
    page->refresh();
    return root;
}

void AdPage::Start() {
    refresh();
}

// Counts unscaled time, since the open ad has set the time scale to 0 and scaled time would stand
// still.
void AdPage::Update() {
    elapsed_ += Time::unscaledDeltaTime();
    if (IsVideo && !watched_ && elapsed_ >= VideoSeconds) {
        // Set once and not cleared, so the service hears of it a single time. It hears before
        // refresh shows Finish, so a press on Finish finds the reward already noted.
        watched_ = true;
        if (AdNetworkService* ads = AdNetworkService::current()) ads->pageWatched();
    }
    refresh();
}

// Can be called at any time, as it works only from elapsed_, watched_ and the settings, and skips
// controls that are null.
void AdPage::refresh() {
    if (IsVideo) {
        // With VideoSeconds 15 and 4.2 seconds gone, 10.8 are left: the bar stands at 0.28 and the
        // text, rounded up, says 11. Rounding up keeps the text from reaching 0 before the time is
        // over.
        const float left = std::max(0.0f, VideoSeconds - elapsed_);
        if (ProgressFill) ProgressFill->setFillAmount(std::clamp(elapsed_ / VideoSeconds, 0.0f, 1.0f));
        if (Text_Timer)
            Text_Timer->text = watched_
                                   ? "Reward earned!"
                                   : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
        // Skip should be active exactly when the video is not yet watched, so equal values mean it
        // is in the wrong state. SetActive is called only for a change, not on every frame.
        if (Btn_Skip && Btn_Skip->activeSelf() == watched_) Btn_Skip->SetActive(!watched_);
        if (Btn_Finish && Btn_Finish->activeSelf() != watched_) Btn_Finish->SetActive(watched_);
        return;
    }
    // With CloseAfter 5 and 3.4 seconds gone, 1.6 are left and the text says 2.
    const bool closable = elapsed_ >= CloseAfter;
    if (Text_Timer)
        Text_Timer->text =
            closable ? "" : "Close in " + std::to_string(static_cast<int>(std::ceil(CloseAfter - elapsed_)));
    if (Btn_Close && Btn_Close->activeSelf() != closable) Btn_Close->SetActive(closable);
}

// The time is checked here as well, because the back key gets here even while the close button is
// hidden.
void AdPage::Close() {
    if (IsVideo || elapsed_ < CloseAfter) return;
    if (AdNetworkService* ads = AdNetworkService::current()) ads->pageClose();
}

// Refused once the video is watched, so a reward already earned cannot be lost by a late skip.
void AdPage::Skip() {
    if (!IsVideo || watched_) return;
    if (AdNetworkService* ads = AdNetworkService::current()) ads->pageSkip();
}

// Uses the same service call as Close; the service pays because pageWatched came earlier.
void AdPage::Finish() {
    if (!IsVideo || !watched_) return;
    if (AdNetworkService* ads = AdNetworkService::current()) ads->pageClose();
}

// Picks the one control that fits the page's state. During an interstitial's countdown Close
// refuses, so the key has no effect.
void AdPage::Back() {
    if (!IsVideo)
        Close();
    else if (watched_)
        Finish();
    else
        Skip();
}

SKY_COMPONENT(AdPage)

}  // namespace sky
