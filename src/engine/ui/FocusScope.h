#pragma once
// A page that the keyboard and gamepad can work: while its object is active,
// the arrow keys (d-pad, stick) and Tab move a visible focus between the
// buttons under it that can be pressed now, and Enter (the gamepad's A)
// presses the focused one. When several pages are open, the one opened last
// has the focus. `firstSelected` is where the focus starts (else the first
// button in the page's order); when it is out of reach as the page opens
// (sliding in), the focus moves to it once it arrives, unless the player has
// moved the focus by then.
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Selectable;

class FocusScope : public Component {
public:
    Selectable* firstSelected = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    ~FocusScope() override;

    // When it was last enabled (a rising counter): the newest open page wins.
    unsigned long long openedAt() const { return openedAt_; }
    // The buttons under it that a player could press now, in page order.
    std::vector<Selectable*> candidates() const;
    // The same into `out` (emptied first), keeping its storage.
    void candidates(std::vector<Selectable*>& out) const;

    // Open pages, in no particular order.
    static const std::vector<FocusScope*>& open();

    static void Describe(TypeInfo<FocusScope>& t);

private:
    unsigned long long openedAt_ = 0;
};

}  // namespace sky
