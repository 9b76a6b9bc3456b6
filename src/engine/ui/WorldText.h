#pragma once
// A text label standing in the 3D scene (a marker over a runway, a score
// floating over a ring). It sits at its object's position; with faceCamera
// on it turns to face the main camera when drawn, otherwise it faces along
// its object's forward axis.
#include <string>

#include "engine/scene/TypeInfo.h"
#include "engine/ui/Text.h"

namespace sky {

class WorldText : public Component {
public:
    std::string text;
    float size = 1;  // height of one line, metres
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool faceCamera = true;

    static void Describe(TypeInfo<WorldText>& t);
};

}  // namespace sky
