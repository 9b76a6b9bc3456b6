/*
 * Copies a string into the target Text and logs it; Show() passes the stored text to ShowText().
 */
#include "engine/stand/TextSwitch.h"

#include "engine/log/Log.h"
#include "engine/ui/Text.h"

namespace sky {

void TextSwitch::Describe(TypeInfo<TextSwitch>& t) {
    t.field("target", &TextSwitch::target)
        .field("text", &TextSwitch::text)
        .operation("Show", &TextSwitch::Show)
        .operation("ShowText", &TextSwitch::ShowText);
}

void TextSwitch::Show() { ShowText(text); }

void TextSwitch::ShowText(std::string value) {
    // Without a target, nothing is changed or logged.
    if (!target) return;
    target->text = std::move(value);
    Log::info("Text now reads: " + target->text);
}

SKY_COMPONENT(TextSwitch)

}  // namespace sky
