/*
 * Draws one percentage as a caption and a bar fill, skipping whichever of the two is unset.
 */
#include "core/LoadingProgressBar.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky {

void LoadingProgressBar::Describe(TypeInfo<LoadingProgressBar>& t) {
    t.field("mf_Percentage", &LoadingProgressBar::mf_Percentage)
        .field("LoadingPer", &LoadingProgressBar::LoadingPer)
        .field("LoadingBar", &LoadingProgressBar::LoadingBar);
}

void LoadingProgressBar::LateUpdate() {
    // The caption loses its fraction while the fill is a share of 1: 45.7 gives "45%" and 0.457.
    if (LoadingPer) LoadingPer->text = std::to_string(static_cast<int>(mf_Percentage)) + "%";
    if (LoadingBar) LoadingBar->setFillAmount(mf_Percentage / 100.0f);
}

SKY_COMPONENT(LoadingProgressBar)

}  // namespace sky
