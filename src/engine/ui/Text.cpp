/*
 * Registers the text element's fields under their scene names and checks its font sizes.
 */
#include "engine/ui/Text.h"

namespace sky {

SKY_COMPONENT(Text)

const std::vector<std::string>& textAnchorNames() {
    // A name's position is its enum value, so this list and TextAnchor must change together:
    // MiddleCenter is fifth here and has the value 4. Being static, it outlives the references
    // handed out.
    static const std::vector<std::string> names = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};
    return names;
}

void Text::Describe(TypeInfo<Text>& t) {
    describeGraphic(t);
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .enumField("fontStyle", &Text::fontStyle, {"Normal", "Bold", "Italic", "BoldAndItalic"})
        .enumField("alignment", &Text::alignment, textAnchorNames())
        .field("lineSpacing", &Text::lineSpacing)
        .field("wrap", &Text::wrap)
        .field("bestFit", &Text::bestFit)
        .field("minSize", &Text::minSize)
        .field("maxSize", &Text::maxSize)
        .validate([](const Text& x) -> std::string {
            if (x.fontSize < 1) return "fontSize must be at least 1";
            // The limits are checked only with best fit on; equal limits pass and leave a single
            // size.
            if (x.bestFit && (x.minSize < 1 || x.maxSize < x.minSize))
                return "best fit needs 1 <= minSize <= maxSize";
            return {};
        });
}

}  // namespace sky
