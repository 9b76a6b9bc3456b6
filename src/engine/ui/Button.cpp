#include "engine/ui/Button.h"

namespace sky {

SKY_COMPONENT(Button)

void Button::Describe(TypeInfo<Button>& t) {
    describeSelectable(t);
    t.field("onClick", &Button::onClick);
}

void Button::pointerClick() {
    invoke(onClick);
}

bool Button::Press() {
    if (!Hold()) return false;
    // onDown may have switched the button off; then it was let go without a click.
    Release();
    return true;
}

}  // namespace sky
