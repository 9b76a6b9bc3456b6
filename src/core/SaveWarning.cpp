/*
 * Checks the preference store at the end of each frame and, the first time it reports that saving
 * is lost, builds a banner with a panel and a text in the persistent scene. The same per-frame
 * step switches the banner off once its time is up; it is hidden, not destroyed, and the shown
 * flag keeps it from being built twice.
 */
#include "core/SaveWarning.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace sky {

void SaveWarning::endFrame() {
    if (!shown_ && PlayerPrefs::savingLost()) show();
    // Unscaled time keeps running while a pause holds the time scale at 0, so the banner still
    // goes away.
    if (banner_ && banner_->activeSelf() && Time::unscaledTime() >= hideAt_) banner_->SetActive(false);
}

void SaveWarning::show() {
    shown_ = true;
    hideAt_ = Time::unscaledTime() + kSeconds;
    // In the scene that survives loads, so a scene change does not take it away.
    Scene& scene = SceneManager::get().persistentScene();
    banner_ = scene.createObject("SaveWarning");
    Canvas* canvas = banner_->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;  // above every page

    GameObject* panel = scene.createObject("Panel", banner_->transform());
    UiRect* rect = panel->AddComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = Vector2(0.5f, 1.0f);
    rect->pivot = Vector2(0.5f, 1.0f);
    rect->size = Vector2(1180, 64);
    rect->setAnchoredPosition(Vector2(0, -12));
    Image* back = panel->AddComponent<Image>();
    back->kind = Image::Kind::Rounded;
    back->cornerRadius = 14;
    back->color = Color(0.55f, 0.08f, 0.06f, 0.92f);
    back->raycastTarget = false;  // the page under it keeps its touches

    GameObject* label = scene.createObject("Text", panel->transform());
    UiRect* labelRect = label->AddComponent<UiRect>();
    labelRect->anchorMin = Vector2(0, 0);
    labelRect->anchorMax = Vector2(1, 1);
    // With the anchors stretched over the panel, size is a difference from the panel's own: 1180 -
    // 32 leaves 1148 units of width for the text.
    labelRect->size = Vector2(-32, 0);
    Text* text = label->AddComponent<Text>();
    text->text = kText;
    text->fontSize = 26;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white();
    text->raycastTarget = false;
}

SKY_ENGINE_SYSTEM(SaveWarning)

}  // namespace sky
