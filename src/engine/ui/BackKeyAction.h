#pragma once
// What the back key (Escape, the gamepad's B or Back) does on a page: while
// its object is active, a back press runs `onBack`. When several pages with
// a back action are open, only the one opened last answers, so a pop-up's
// back closes the pop-up and not the page under it.
#include <vector>

#include "engine/scene/Operations.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class BackKeyAction : public Component {
public:
    OperationCall onBack;

    void OnEnable() override;
    void OnDisable() override;
    ~BackKeyAction() override;

    // The open back action that answers now, if any.
    static BackKeyAction* current();
    // Runs the current one's onBack; false when there is none.
    static bool fire();

    static void Describe(TypeInfo<BackKeyAction>& t);

private:
    unsigned long long openedAt_ = 0;
};

}  // namespace sky
