/*
 * Opens and closes the exit page by scaling its elements. Exit_In activates the page, grows the
 * elements to full size and puts the menu manager, if there is one, in its Exit state. Exit_Out
 * shrinks them and leaves the deactivation to closed, which runs when a tween completes.
 */
#include "menus/ExitPage_Tween.h"

#include "core/MenuManager.h"
#include "engine/scene/Application.h"
#include "engine/tween/Tweens.h"

namespace sky {

ExitPage_Tween* ExitPage_Tween::myScript = nullptr;

namespace {
constexpr const char* kScaleTween = "ExitPageScale";

void scaleXY(GameObject* o, float to, float seconds, std::function<void()> done = {}) {
    ValueAnimation a;
    a.target = o;
    a.quantity = TweenQuantity::Scale;
    // The element's current z scale is kept, so only x and y are animated.
    a.toVector = Vector3(to, to, o->transform()->localScale().z);
    a.duration = seconds;
    a.ease = EaseType::easeOutSine;
    a.isLocal = true;
    a.name = kScaleTween;
    a.onCompleteFn = std::move(done);
    Tweens::play(a);
}
}  // namespace

void ExitPage_Tween::Describe(TypeInfo<ExitPage_Tween>& t) {
    t.field("Objs", &ExitPage_Tween::Objs)
        .field("Page", &ExitPage_Tween::Page)
        .operation("Exit_In", &ExitPage_Tween::Exit_In)
        .operation("Exit_Out", &ExitPage_Tween::Exit_Out)
        .operation("Call_Quit", &ExitPage_Tween::Call_Quit)
        .operation("closed", &ExitPage_Tween::closed)
        .instance(&ExitPage_Tween::myScript);
}

void ExitPage_Tween::Exit_In() {
    if (Page) Page->SetActive(true);
    for (GameObject* o : Objs)
        if (o) scaleXY(o, 1, 0.5f);
    if (MenuManager::myScript) MenuManager::myScript->GameState = MenuManager::MenuState::Exit;
}

void ExitPage_Tween::Exit_Out() {
    bool first = true;
    for (GameObject* o : Objs) {
        if (!o) continue;
        // The page closes (and gives the keys back) once its elements are gone.
        scaleXY(o, 0, 0.25f, first ? std::function<void()>([this] { closed(); }) : std::function<void()>());
        first = false;
    }
    // Still true when the list held no elements: no tween will call back, so the page is closed
    // directly.
    if (first) closed();
}

void ExitPage_Tween::closed() {
    if (Page) Page->SetActive(false);
}

void ExitPage_Tween::Call_Quit() {
    Application::Quit();
}

SKY_COMPONENT(ExitPage_Tween)

}  // namespace sky
