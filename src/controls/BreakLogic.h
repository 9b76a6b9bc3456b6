#pragma once
// The arcade brake toggle. A tap on the brake button calls Call_Break, which
// flips the wheel brakes and the button's face. While Is_Breaks is set the
// throttle lever is pulled to the bottom every frame, so it cannot be raised
// until the brakes are released. The level controller and the mid-stations
// also write Is_Breaks directly (face and wheels then stay as they are).
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Button;
class Image;
class InputAxisScrollbar;

class BreakLogic : public Component {
public:
    static BreakLogic* myScript;

    bool Is_Breaks = false;
    Button* Btn_Breaks = nullptr;  // its image shows the state
    std::string Sprite_BreaksOn;   // picture names of the two faces
    std::string Sprite_BreaksOff;
    InputAxisScrollbar* ThrotleStickGo = nullptr;  // the lever held at zero while braking

    void Call_Break();
    void Update() override;

    // The image that shows the face: the button's target graphic, else an
    // image on the button's object. Null when there is none.
    Image* face() const;

    static void Describe(TypeInfo<BreakLogic>& t);
};

}  // namespace sky
