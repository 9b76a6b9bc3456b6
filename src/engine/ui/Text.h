#pragma once
// A string on the screen, laid out in its element's rectangle. With best
// fit on, the renderer picks the largest size in [minSize, maxSize] that
// fits; otherwise `fontSize` is used and text may overflow.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace sky {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// The scene-file names of TextAnchor values, in order.
const std::vector<std::string>& textAnchorNames();

class Text : public Graphic {
public:
    std::string text;
    std::string font;   // empty: the default font
    int fontSize = 14;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wrap = true;  // break lines at the rectangle's width
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;

    static void Describe(TypeInfo<Text>& t);
};

}  // namespace sky
