#pragma once
// The sound switch of the options page: its button flips the stored setting
// between "true" and "false", and with it the master volume of every sound
// (1 or 0), the button's picture and its label. A stored value that is
// neither counts as on at start, and the switch then does nothing.
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Image;
class Text;

class Sound_RS : public Component {
public:
    static Sound_RS* myScript;

    std::string Prefs_String = "Sounds";  // the preference key of the setting
    std::string SoundS;                   // the setting as last read
    Image* SoundBtn = nullptr;            // the toggle button's picture
    std::string Sound_On_Texture;         // picture names for on and off
    std::string Sound_Off_Texture;
    Text* Text_Sound = nullptr;  // the label
    std::string Text_Sound_On;
    std::string Text_Sound_Off;

    void Awake() override;
    void Start() override;
    void CheckSound();

    static void Describe(TypeInfo<Sound_RS>& t);

private:
    void show(bool on);
};

}  // namespace sky
