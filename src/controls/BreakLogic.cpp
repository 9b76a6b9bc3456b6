/*
 * Toggles the brakes from a button and holds the throttle down while they are on. Call_Break
 * changes face, wheels and flag together; Update reads only the flag, so the throttle hold also
 * works when other code sets it.
 */
#include "controls/BreakLogic.h"

#include "controls/ControlPartners.h"
#include "controls/InputAxisScrollbar.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"

namespace sky {

BreakLogic* BreakLogic::myScript = nullptr;

Image* BreakLogic::face() const {
    if (!Btn_Breaks) return nullptr;
    // A target graphic that is not an Image falls through to the button's own object.
    if (Btn_Breaks->targetGraphic)
        if (auto* img = Btn_Breaks->targetGraphic->as<Image>()) return img;
    return Btn_Breaks->GetComponent<Image>();
}

void BreakLogic::Call_Break() {
    Image* img = face();
    // The flag decides the direction, and it flips even when there is no image to change or no
    // wheel brake to answer.
    if (Is_Breaks) {
        if (img) img->sprite = Sprite_BreaksOff;
        ControlPartners::setWheelBrakes(false);
        Log::info("Break Up");
        Is_Breaks = false;
    } else {
        if (img) img->sprite = Sprite_BreaksOn;
        ControlPartners::setWheelBrakes(true);
        Log::info("Break Down");
        Is_Breaks = true;
    }
}

void BreakLogic::Update() {
    if (!Is_Breaks || !ThrotleStickGo) return;
    // Both the lever's input and the visible bar are zeroed, so the handle does not stay up while
    // the input reads zero.
    ThrotleStickGo->HandleInput(0.0f);
    if (Scrollbar* bar = ThrotleStickGo->scrollbar()) bar->setValue(0.0f);
}

void BreakLogic::Describe(TypeInfo<BreakLogic>& t) {
    t.field("Is_Breaks", &BreakLogic::Is_Breaks)
        .field("Btn_Breaks", &BreakLogic::Btn_Breaks)
        .field("Sprite_BreaksOn", &BreakLogic::Sprite_BreaksOn)
        .field("Sprite_BreaksOff", &BreakLogic::Sprite_BreaksOff)
        .field("ThrotleStickGo", &BreakLogic::ThrotleStickGo)
        .operation("Call_Break", &BreakLogic::Call_Break)
        .instance(&BreakLogic::myScript);
}

SKY_COMPONENT(BreakLogic)

}  // namespace sky
