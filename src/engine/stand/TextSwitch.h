#pragma once
// Puts its `text` into a screen text when Show() is called (a button's
// click, in the test stand).
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class TextSwitch : public Component {
public:
    Text* target = nullptr;
    std::string text;

    static void Describe(TypeInfo<TextSwitch>& t);
    void Show();
    void ShowText(std::string value);
};

}  // namespace sky
