/*
 * Writes a random entry of HintsText into the label and keeps the current instance within reach
 * through myScript.
 */
#include "training/Hints.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"

namespace sky {

Hints* Hints::myScript = nullptr;

void Hints::Describe(TypeInfo<Hints>& t) {
    t.field("Text_Hint", &Hints::Text_Hint)
        .field("HintsText", &Hints::HintsText)
        .operation("SetHint", &Hints::SetHint)
        .instance(&Hints::myScript);
}

void Hints::Awake() {
    myScript = this;
}

void Hints::OnDestroy() {
    if (myScript == this) myScript = nullptr;
}

void Hints::SetHint() {
    if (!Text_Hint) return;
    if (HintsText.empty()) {
        Text_Hint->text.clear();
        return;
    }
    // The bound is size() itself, which relies on Range leaving it out: 3 tips give 0, 1 or 2.
    Text_Hint->text =
        HintsText[static_cast<std::size_t>(Random::Range(0, static_cast<int>(HintsText.size())))];
}

SKY_COMPONENT(Hints)

}  // namespace sky
