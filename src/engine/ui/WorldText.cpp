/*
 * Registers the world label as a component and lists its fields by name, with a check on its size.
 */
#include "engine/ui/WorldText.h"

namespace sky {

SKY_COMPONENT(WorldText)

void WorldText::Describe(TypeInfo<WorldText>& t) {
    t.field("text", &WorldText::text)
        .field("size", &WorldText::size)
        .field("color", &WorldText::color)
        .enumField("anchor", &WorldText::anchor, textAnchorNames())
        .field("faceCamera", &WorldText::faceCamera)
        .validate([](const WorldText& w) -> std::string {
            // Written as a negated comparison so that NaN is refused too, along with zero and
            // negative sizes.
            if (!(w.size > 0)) return "size must be positive";
            return {};
        });
}

}  // namespace sky
