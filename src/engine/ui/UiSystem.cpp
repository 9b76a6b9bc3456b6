/*
 * Flattens the active root canvases into one back-to-front list, finds what a pixel touches by
 * reading that list from its end, and turns each frame's pointer phases into calls on the
 * selectable a finger holds. The holds live in presses_, at most one per finger: Began adds an
 * entry, Moved looks it up, Ended and Canceled remove it before the selectable is told. The script
 * actions work on components directly, except tap, which feeds touches to the input and comes back
 * through the same dispatch.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/scene/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"

namespace sky {
namespace {

// What the canvas groups met on the way down add up to. walk takes it by value, so a group affects
// its own object and those below it but not its siblings.
struct Branch {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
};

// Adds an object's element before going down to its children, which gives the back-to-front order.
// An inactive or destroyed object ends its whole branch.
void walk(GameObject* go, const UiPlacement& parent, Branch branch, bool isRoot,
          std::vector<UiDrawItem>& out) {
    if (go->isDestroyed() || !go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
        const CanvasGroup* g = c->as<CanvasGroup>();
        if (!g || c->isDestroyed() || !g->enabled()) continue;
        // Alphas multiply (0.5 inside 0.5 gives 0.25), while the two flags can only be turned off:
        // an inner group cannot unlock what an outer one has locked.
        branch.alpha *= Mathf::Clamp01(g->alpha());
        branch.interactable = branch.interactable && g->interactable();
        branch.blocks = branch.blocks && g->blocksRaycasts();
    }
    UiPlacement here = parent;
    // For the root, `parent` is already the canvas's own placement; a UiRect on that object would
    // otherwise be laid out inside itself.
    UiRect* rect = isRoot ? nullptr : go->GetComponent<UiRect>();
    if (rect) {
        here = rect->placeIn(parent);
        out.push_back({rect, here, branch.alpha, branch.interactable, branch.blocks});
    }
    for (Transform* child : go->transform()->children()) walk(child->gameObject(), here, branch, false, out);
}

// Only graphics catch touches: a button with no image of its own is
// reached through a child's graphic, or not at all.
bool takesTouches(const GameObject* go) {
    for (const auto& c : go->components()) {
        if (c->isDestroyed() || !c->enabled()) continue;
        if (auto* g = c->as<const Graphic>(); g && g->raycastTarget) return true;
    }
    return false;
}

// The nearest enabled selectable on the element or above it, within its canvas.
Selectable* handlerFor(GameObject* go) {
    for (Transform* t = go->transform(); t; t = t->parent()) {
        // A disabled selectable does not end the search; the climb goes on to the next one above.
        for (Selectable* s : t->gameObject()->GetComponents<Selectable>())
            if (s->enabled()) return s;
        // Tested after the selectables, so one sitting on the root canvas's own object still
        // counts. A nested canvas does not stop the climb.
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return nullptr;
}

GameObject* scriptTarget(const Json& a, std::string& error) {
    return ScriptActions::findTarget(a, error);
}

// Null means `error` has been filled in with the object's path, so the caller just returns false.
template <class T>
T* needComponent(GameObject* o, const char* what, std::string& error) {
    T* c = o->GetComponent<T>();
    if (!c) error = "'" + o->path() + "' has no " + what;
    return c;
}

std::string untouchable(GameObject* o) {
    return "'" + o->path() + "' cannot be touched now (inactive, switched off or not interactable)";
}

// Runs during static initialisation, through g_actions below; the bool it returns is there to give
// that constant an initialiser.
bool registerActions() {
    ScriptActions::add("click", [](const Json& a, std::string& error) {
        GameObject* o = scriptTarget(a, error);
        if (!o) return false;
        Button* b = needComponent<Button>(o, "Button", error);
        if (!b) return false;
        if (!b->Press()) {
            error = untouchable(o);
            return false;
        }
        return true;
    });
    ScriptActions::add("press", [](const Json& a, std::string& error) {
        GameObject* o = scriptTarget(a, error);
        if (!o) return false;
        Selectable* s = needComponent<Selectable>(o, "button, slider or scroll bar", error);
        if (!s) return false;
        if (!s->Hold()) {
            // Hold() refuses for more than one reason; isPressed() tells an element already held
            // from one that cannot be touched.
            error = s->isPressed() ? "'" + o->path() + "' is already held" : untouchable(o);
            return false;
        }
        return true;
    });
    ScriptActions::add("release", [](const Json& a, std::string& error) {
        GameObject* o = scriptTarget(a, error);
        if (!o) return false;
        Selectable* s = needComponent<Selectable>(o, "button, slider or scroll bar", error);
        if (!s) return false;
        if (!s->Release()) {
            error = "'" + o->path() + "' is not held";
            return false;
        }
        return true;
    });
    ScriptActions::add("drag", [](const Json& a, std::string& error) {
        GameObject* o = scriptTarget(a, error);
        if (!o) return false;
        // A const Json must not be indexed by a key it lacks, so contains() has to come first.
        if (!a.contains("value") || !a["value"].is_number()) {
            error = "drag needs a numeric \"value\"";
            return false;
        }
        float v = a["value"].get<float>();
        bool ok = false;
        // On an object with both components the Slider is the one dragged.
        if (Slider* s = o->GetComponent<Slider>())
            ok = s->Drag(v);
        else if (Scrollbar* b = o->GetComponent<Scrollbar>())
            ok = b->Drag(v);
        else {
            error = "'" + o->path() + "' has no Slider or Scrollbar";
            return false;
        }
        if (!ok) error = untouchable(o);
        return ok;
    });
    ScriptActions::add("tap", [](const Json& a, std::string& error) {
        if (!a.contains("x") || !a["x"].is_number() || !a.contains("y") || !a["y"].is_number()) {
            error = "tap needs numeric \"x\" and \"y\" (pixels from the bottom-left)";
            return false;
        }
        int id = UiSystem::kScriptTapFinger;
        // Dispatch ignores a Began from a finger that already holds something, so a script can
        // name another finger to tap while one is held.
        if (a.contains("id")) {
            if (!a["id"].is_number_integer()) {
                error = "\"id\" must be an integer finger id";
                return false;
            }
            id = a["id"].get<int>();
        }
        Vector2 p(a["x"].get<float>(), a["y"].get<float>());
        InputFeed::touchBegin(id, p);
        InputFeed::touchEnd(id, p);  // input holds the lift back to the next frame
        return true;
    });
    return true;
}
[[maybe_unused]] const bool g_actions = registerActions();

}  // namespace

SKY_ENGINE_SYSTEM(UiSystem)

std::vector<UiDrawItem> UiSystem::drawList() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::all())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // The sort has to be stable: swapping canvases of equal sortingOrder would change both what is
    // drawn on top and what gets the touch.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiDrawItem> out;
    for (Canvas* c : roots) walk(c->gameObject(), c->placement(), Branch{}, true, out);
    return out;
}

// Builds the draw list afresh on each call, so the answer follows changes made by callbacks
// earlier in the same frame. The first element accepted from the end is the topmost.
UiHit UiSystem::hitTest(Vector2 pixel) {
    std::vector<UiDrawItem> items = drawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->blocksRaycasts) continue;
        GameObject* go = it->rect->gameObject();
        if (!takesTouches(go) || !placementContains(it->placement, pixel)) continue;
        Selectable* handler = handlerFor(go);
        // Both tests are needed: the first covers groups above the touched element, which may sit
        // below the handler, and the second asks the handler itself. A locked label inside a live
        // button therefore lets the touch through.
        if (handler && !(it->interactable && handler->isInteractableHere())) continue;  // passes through
        return {it->rect, handler};
    }
    return {};
}

Selectable* UiSystem::heldBy(int fingerId) const {
    for (const Press& p : presses_)
        if (p.finger == fingerId) return p.target;
    return nullptr;
}

// Ends the finger's hold and returns what it held, or null. The target is copied out first because
// erase invalidates the iterator.
Selectable* UiSystem::take(int finger) {
    for (auto it = presses_.begin(); it != presses_.end(); ++it) {
        if (it->finger != finger) continue;
        Selectable* s = it->target;
        presses_.erase(it);
        return s;
    }
    return nullptr;
}

// presses_ keeps plain pointers, so a selectable that goes away must be removed here or later
// events would reach a dead object.
void UiSystem::forget(const Selectable* s) {
    std::erase_if(presses_, [s](const Press& p) { return p.target == s; });
}

void UiSystem::afterLateUpdate() {
    // A frame with no hierarchy change costs one comparison. The version is stored before the
    // refresh, so a change made during it is picked up next time.
    if (tintedAtStructure_ == GameObject::structureVersion()) return;
    tintedAtStructure_ = GameObject::structureVersion();
    Selectable::refreshAllTints();
}

void UiSystem::beginFrame() {
    const std::vector<Touch> pointers = Input::pointers();
    // A finger that vanished without lifting (input was reset) lets go silently.
    std::vector<Selectable*> orphans;
    // Targets are gathered now and told afterwards, since a selectable's code could change
    // presses_ while erase_if is still going through it.
    std::erase_if(presses_, [&](const Press& p) {
        bool there = std::any_of(pointers.begin(), pointers.end(),
                                 [&](const Touch& t) { return t.fingerId == p.finger; });
        if (!there) orphans.push_back(p.target);
        return !there;
    });
    for (Selectable* s : orphans) s->dropPress();

    for (const Touch& t : pointers) {
        switch (t.phase) {
            case TouchPhase::Began: {
                if (heldBy(t.fingerId)) break;
                UiHit hit = hitTest(t.position);
                // A selectable already pressed, by another finger or a script, is not taken over
                // by a second one.
                if (!hit.handler || hit.handler->isPressed()) break;
                // Recorded before pointerDown, so code run from that call already finds the hold
                // through heldBy and can end it through forget.
                presses_.push_back({t.fingerId, hit.handler});
                hit.handler->pointerDown(t.position);
                break;
            }
            case TouchPhase::Moved:
                // A finger that went down on nothing holds nothing, so sliding it onto a button
                // does not press the button.
                if (Selectable* s = heldBy(t.fingerId)) s->pointerDrag(t.position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                if (Selectable* s = take(t.fingerId)) {
                    s->pointerUp(t.position);
                    // Tested after pointerUp, whose effects may have disabled or moved the
                    // element. Handlers are compared rather than elements, so pressing a button's
                    // icon and lifting over its label still clicks.
                    if (s->isInteractableHere() && hitTest(t.position).handler == s) s->pointerClick();
                }
                break;
            case TouchPhase::Canceled:
                if (Selectable* s = take(t.fingerId)) s->pointerUp(t.position);
                break;
        }
    }
}

}  // namespace sky
