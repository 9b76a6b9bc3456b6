/*
 * Passes one refresh request on to each LevelDetails listed in Lbutton, in list order.
 */
#include "menus/AllLevelButtons.h"

#include "menus/LevelDetails.h"

namespace sky {

AllLevelButtons* AllLevelButtons::mee = nullptr;

void AllLevelButtons::Describe(TypeInfo<AllLevelButtons>& t) {
    t.field("Lbutton", &AllLevelButtons::Lbutton)
        .operation("CheckAllButtons", &AllLevelButtons::CheckAllButtons)
        .instance(&AllLevelButtons::mee);
}

void AllLevelButtons::CheckAllButtons() {
    // Empty slots in the list are skipped, so it may have gaps.
    for (LevelDetails* d : Lbutton)
        if (d) d->CheckLockTheme1();
}

SKY_COMPONENT(AllLevelButtons)

}  // namespace sky
