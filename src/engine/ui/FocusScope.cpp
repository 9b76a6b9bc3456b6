/*
 * Lists the open pages and gathers the buttons under a page that can take the focus now. Enabling
 * a page stamps it from a rising counter, so pages can be compared by age whatever their place in
 * the list. Candidates come from a walk down the object tree that is made anew on each call.
 */
#include "engine/ui/FocusScope.h"

#include <algorithm>

#include "engine/input/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"

namespace sky {

namespace {
std::vector<FocusScope*>& openScopes() {
    static std::vector<FocusScope*> v;
    return v;
}
unsigned long long g_openCounter = 0;

// Off the screen (slid away, scaled to nothing) is out of reach.
bool onScreen(const Selectable* s) {
    const UiRect* r = s->GetComponent<UiRect>();
    if (!r) return false;
    const Rect sr = r->screenRect();
    if (!(sr.width > 0.5f) || !(sr.height > 0.5f)) return false;
    // Any overlap is enough: a button from x = -50 to 10 counts, but one ending exactly at x = 0
    // does not.
    return sr.xMax() > 0 && sr.yMax() > 0 && sr.xMin() < static_cast<float>(Screen::width()) &&
           sr.yMin() < static_cast<float>(Screen::height());
}

void collect(GameObject* go, std::vector<Selectable*>& out) {
    // Returning here drops the whole branch, children included.
    if (go->isDestroyed() || !go->activeInHierarchy()) return;
    // Walked in place: the focus looks every frame, and a list per object would cost an allocation each.
    for (const auto& c : go->components()) {
        auto* s = c->template as<Selectable>();
        if (s && !c->isDestroyed() && s->isInteractableHere() && onScreen(s)) out.push_back(s);
    }
    // An object's own buttons come before those of its children, which gives the page order. The
    // walk does not stop at a nested FocusScope, so an outer page lists the inner page's buttons
    // too.
    for (Transform* child : go->transform()->children()) collect(child->gameObject(), out);
}
}  // namespace

void FocusScope::Describe(TypeInfo<FocusScope>& t) {
    t.field("firstSelected", &FocusScope::firstSelected);
}

const std::vector<FocusScope*>& FocusScope::open() {
    return openScopes();
}

void FocusScope::OnEnable() {
    openedAt_ = ++g_openCounter;
    auto& v = openScopes();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void FocusScope::OnDisable() {
    std::erase(openScopes(), this);
}

FocusScope::~FocusScope() {
    std::erase(openScopes(), this);
}

std::vector<Selectable*> FocusScope::candidates() const {
    std::vector<Selectable*> out;
    candidates(out);
    return out;
}

void FocusScope::candidates(std::vector<Selectable*>& out) const {
    out.clear();
    if (gameObject()) collect(gameObject(), out);
}

SKY_COMPONENT(FocusScope)

}  // namespace sky
