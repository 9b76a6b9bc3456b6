/*
 * Moves one shared focus pointer between the selectables of the newest open scope. Each frame
 * handles the back key, makes sure the focus is among the scope's current candidates, then applies
 * at most one move and finally Enter. That order matters: the movement code relies on a focus that
 * was just checked against the list.
 */
#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/ui/BackKeyAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/UiRect.h"

namespace sky {

namespace {
// Not owned. The destructor of Selectable clears it through forget, so it does not outlive its
// target.
Selectable* g_focused = nullptr;
// The focus stands in for the page's first button, which was out of reach
// (still sliding in); it moves there once it can, unless the player moved it.
bool g_standIn = false;

Vector2 centreOf(const Selectable* s) {
    const UiRect* r = s->GetComponent<UiRect>();
    return r ? r->screenRect().center() : Vector2();
}

FocusScope* newestScope() {
    FocusScope* best = nullptr;
    // Disabled scopes are passed over, and on equal openedAt the one met first stays.
    for (FocusScope* s : FocusScope::open())
        if (s->isActiveAndEnabled() && (!best || s->openedAt() > best->openedAt())) best = s;
    return best;
}
}  // namespace

SKY_ENGINE_SYSTEM(UiFocus)

Selectable* UiFocus::focused() {
    return g_focused;
}

void UiFocus::forget(const Selectable* s) {
    if (g_focused == s) g_focused = nullptr;
}

void UiFocus::setFocused(Selectable* s) {
    g_focused = s;
    g_standIn = false;
}

Selectable* UiFocus::neighbour(const Selectable* from, Direction dir,
                               const std::vector<Selectable*>& candidates) {
    const Vector2 a = centreOf(from);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* c : candidates) {
        if (c == from) continue;
        const Vector2 d = centreOf(c) - a;
        // Along the way asked for, and how far off to the side.
        float along = 0, side = 0;
        switch (dir) {
            case Direction::Up:
                along = d.y, side = d.x;
                break;
            case Direction::Down:
                along = -d.y, side = d.x;
                break;
            case Direction::Right:
                along = d.x, side = d.y;
                break;
            case Direction::Left:
                along = -d.x, side = d.y;
                break;
        }
        // Only what lies that way: within about 75 degrees of the direction.
        if (along <= 1.0f || along < 0.25f * std::fabs(side)) continue;
        // Sideways distance counts double: 100 ahead and 10 aside scores 120 and beats 60 ahead
        // and 40 aside, which scores 140. On a tie the earlier candidate stays.
        const float score = along + 2.0f * std::fabs(side);
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

void UiFocus::beginFrame() {
    // Done before the scope is looked up, so the back key works even when no scope is open.
    if (Input::backPressed()) BackKeyAction::fire();

    FocusScope* scope = newestScope();
    if (!scope) {
        scope_ = nullptr;
        g_focused = nullptr;
        return;
    }
    // Kept from frame to frame: looking for the focus allocates nothing once it has room.
    static std::vector<Selectable*> buffer;
    scope->candidates(buffer);
    const std::vector<Selectable*>& candidates = buffer;
    // The focus can drop out of the candidates while the scope stays the same; it is then chosen
    // again below.
    const bool valid = std::find(candidates.begin(), candidates.end(), g_focused) != candidates.end();
    Selectable* first = scope->firstSelected;
    const bool firstOk = std::find(candidates.begin(), candidates.end(), first) != candidates.end();
    if (scope != scope_ || !valid) {
        scope_ = scope;
        g_focused = firstOk ? first : (candidates.empty() ? nullptr : candidates.front());
        g_standIn = !firstOk && first;
    } else if (g_standIn && firstOk) {
        g_focused = first;
        g_standIn = false;
    }
    if (!g_focused) return;

    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    Selectable* next = nullptr;
    // One chain, so a frame makes at most one move; with several keys down at once, the earliest
    // test wins.
    if (Input::GetKeyDown(KeyCode::UpArrow))
        next = neighbour(g_focused, Direction::Up, candidates);
    else if (Input::GetKeyDown(KeyCode::DownArrow))
        next = neighbour(g_focused, Direction::Down, candidates);
    else if (Input::GetKeyDown(KeyCode::LeftArrow))
        next = neighbour(g_focused, Direction::Left, candidates);
    else if (Input::GetKeyDown(KeyCode::RightArrow))
        next = neighbour(g_focused, Direction::Right, candidates);
    else if (Input::GetKeyDown(KeyCode::Tab) && candidates.size() > 1) {
        // The focus is known to be in the list here, so the search cannot run off the end. Adding
        // n before taking 1 keeps the unsigned index from wrapping below zero: with four
        // candidates, Shift+Tab from 0 gives 3 % 4 = 3.
        auto it = std::find(candidates.begin(), candidates.end(), g_focused);
        const std::size_t i = static_cast<std::size_t>(it - candidates.begin()), n = candidates.size();
        next = candidates[shift ? (i + n - 1) % n : (i + 1) % n];
    }
    if (next) {
        g_focused = next;
        g_standIn = false;
    }

    // This follows the move, so Enter in the same frame presses the newly focused button. A
    // focused element that is not a Button ignores it.
    if (Input::GetKeyDown(KeyCode::Return))
        if (auto* b = dynamic_cast<Button*>(g_focused)) b->Press();
}

}  // namespace sky
