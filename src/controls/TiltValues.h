#pragma once
// A debugging read-out of the accelerometer: two screen texts showing x and
// the y that the wing-element controls use (y + 0.5).
#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class TiltValues : public Component {
public:
    static TiltValues* myScript;

    Text* Value_X = nullptr;
    Text* Value_Y = nullptr;

    void Update() override;

    static void Describe(TypeInfo<TiltValues>& t);
};

}  // namespace sky
