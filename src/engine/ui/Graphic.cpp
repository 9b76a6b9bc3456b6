/*
 * Works out the drawn colour on a copy, so tint and group fades never alter the stored color, and
 * finds the UiRect that a graphic depends on.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"

namespace sky {

Color Graphic::displayColor() const {
    Color c = color * tint_;
    c.a *= CanvasGroup::alphaFor(gameObject());
    return c;
}

UiRect* Graphic::rect() const {
    return GetComponent<UiRect>();
}

std::string Graphic::needsRectMessage() const {
    if (gameObject() && !GetComponent<UiRect>()) return "a screen element needs a UiRect on its object";
    return {};
}

}  // namespace sky
