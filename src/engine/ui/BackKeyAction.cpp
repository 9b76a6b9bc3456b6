/*
 * Keeps a list of enabled back actions, each stamped from a rising counter when it is enabled. A
 * back press picks the active one with the highest stamp and runs its onBack.
 */
#include "engine/ui/BackKeyAction.h"

#include <algorithm>

namespace sky {

namespace {
std::vector<BackKeyAction*>& openActions() {
    static std::vector<BackKeyAction*> v;
    return v;
}
unsigned long long g_counter = 0;
}  // namespace

void BackKeyAction::Describe(TypeInfo<BackKeyAction>& t) {
    t.field("onBack", &BackKeyAction::onBack);
}

void BackKeyAction::OnEnable() {
    openedAt_ = ++g_counter;
    auto& v = openActions();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void BackKeyAction::OnDisable() {
    std::erase(openActions(), this);
}

BackKeyAction::~BackKeyAction() {
    std::erase(openActions(), this);
}

BackKeyAction* BackKeyAction::current() {
    BackKeyAction* best = nullptr;
    for (BackKeyAction* a : openActions())
        if (a->isActiveAndEnabled() && (!best || a->openedAt_ > best->openedAt_)) best = a;
    return best;
}

bool BackKeyAction::fire() {
    BackKeyAction* a = current();
    // An empty onBack on the newest page ends the search: the press does not fall through to an
    // older page.
    if (!a || a->onBack.empty()) return false;
    // The list walk is over by now, so onBack may open or close pages, changing the list.
    invoke(a->onBack);
    return true;
}

SKY_COMPONENT(BackKeyAction)

}  // namespace sky
